// The patient window's height and weight boxes as typed, offscreen: Save/Edit Patient refuses a value
// outside the limits the arrows keep with a message naming the field, writes nothing and puts the cursor in
// the box on the Consultations page; the label beside each box shows the box's value; the nearest values
// within the limits are saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patient_window_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_fields.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;

class PatientWindowMeasuresTest : public test::PatientWindowFixture {
  protected:
    test::TempFolder folder;

    void SetUp() override {
        ws->settings->tests_folder = folder.path().string();
        ws->core->data_folder = folder.path();
    }
    static void keys(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            const auto k = static_cast<Qt::Key>(ch.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    // A new patient started by typing the names on the Patient page.
    void start_patient(const QString& last_name) {
        window.open_from_main();
        pages()->setCurrentIndex(0);
        keys(control<QLineEdit>("Edit6"), last_name);  // the first key starts a new patient
        keys(control<QLineEdit>("Edit3"), QStringLiteral("Jane"));
    }
    QTabWidget* pages() { return control<QTabWidget>("PageControl1"); }
    QSpinBox* box(const char* name) { return control<QSpinBox>(name); }
    // `text` typed over a box's text on the Consultations page, then Save/Edit Patient on the Patient page.
    bool type_and_save(const char* name, const QString& text) {
        pages()->setCurrentWidget(control<QWidget>("Consultations"));
        box(name)->findChild<QLineEdit*>()->selectAll();
        keys(box(name), text);
        pages()->setCurrentIndex(0);
        messages.clear();
        control<QAbstractButton>("SpeedButton8")->click();
        return messages.shown().empty();
    }
    // The texts of the labels beside a box's row group (one of them shows the box's value in the other unit).
    QStringList labels_beside(const char* name) {
        QStringList texts;
        for (QLabel* label : box(name)->parentWidget()->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }
    std::vector<fs::path> consultations() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().extension() == ".spi") files.push_back(entry.path());
        return files;
    }
    core::ses stored(const fs::path& file) const {
        core::ses s;
        core::StoreState store;
        EXPECT_TRUE(core::read_consultation_file(file, s, store, {}).ok());
        return s;
    }
    // A refused save: its one Warning, nothing written, the Consultations page shown with the cursor in the
    // box the message names.
    void expect_refused(const QString& typed, const std::string& message) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, message);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
        EXPECT_TRUE(consultations().empty());
        EXPECT_EQ(ws->core->store.patient_selected, 0);
        EXPECT_EQ(pages()->currentWidget()->objectName(), "Consultations");
        EXPECT_EQ(window.focusWidget(), box(message.starts_with("Height") ? "JvSpinEdit1" : "JvSpinEdit2"));
    }
};

// Each side of each limit: the weight is made too low first, so that a height within its limits is seen
// passing on to the weight's refusal (the height is named first when both are outside).
TEST_F(PatientWindowMeasuresTest, MetricValuesTypedOutsideTheLimitsAreRefusedAndTheNearestSaved) {
    ws->settings->unit_type = kMetric;
    start_patient(QStringLiteral("Doe"));
    const std::string height = "Height must be between 50 and 300 cm. Nothing was saved.";
    const std::string weight = "Weight must be between 10 and 300 kg. Nothing was saved.";
    struct Case {
        const char* box;
        const char* typed;
        const std::string& message;
        const char* text;  // the box's text after the refusal
    };
    // The boxes take whole numbers only: "300.5" reads 3005, where the box used to hold the 300 typed before
    // the point and save it.
    const Case cases[] = {
        {"JvSpinEdit2", "9", weight, "9"},        {"JvSpinEdit1", "17", height, "17"},
        {"JvSpinEdit1", "49", height, "49"},      {"JvSpinEdit1", "301", height, "301"},
        {"JvSpinEdit1", "300.5", height, "3005"}, {"JvSpinEdit1", "50", weight, "50"},
        {"JvSpinEdit2", "301", weight, "301"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_FALSE(type_and_save(c.box, typed));
        expect_refused(typed, c.message);
        EXPECT_EQ(box(c.box)->text(), QString::fromLatin1(c.text));
        if (typed == "17") {
            // 17 / 2.54 = 6.69, + 0.5 -> 7 inches: 0 feet 7, not the 170 cm the box held before.
            EXPECT_TRUE(labels_beside(c.box).contains("(0.7\")"))
                << labels_beside(c.box).join("|").toStdString();
        }
    }
    // 301 kg x 2.205 = 663.705, + 0.5 -> 664 lbs.
    EXPECT_TRUE(labels_beside("JvSpinEdit2").contains("664 lbs"))
        << labels_beside("JvSpinEdit2").join("|").toStdString();

    EXPECT_TRUE(type_and_save("JvSpinEdit2", QStringLiteral("300"))) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses s = stored(consultations()[0]);
    EXPECT_EQ((std::array{s.height_cm, s.weight_kg}), (std::array{50, 300}));
}

// In inches and pounds: 20 in x 2.54 = 50.8, + 0.5 -> 51 cm; 10 lbs / 2.205 = 4.54, + 0.5 -> 5 kg (the file
// holds centimetres and kilograms).
TEST_F(PatientWindowMeasuresTest, ImperialValuesTypedOutsideTheLimitsAreRefusedAndTheNearestSaved) {
    ws->settings->unit_type = kImperial;
    start_patient(QStringLiteral("Doe"));
    const std::string height = "Height must be between 20 and 300 inches. Nothing was saved.";
    const std::string weight = "Weight must be between 10 and 300 lbs. Nothing was saved.";
    const std::pair<const char*, const char*> refused[] = {{"JvSpinEdit2", "9"},
                                                           {"JvSpinEdit1", "19"},
                                                           {"JvSpinEdit1", "301"},
                                                           {"JvSpinEdit1", "20"},
                                                           {"JvSpinEdit2", "301"}};
    for (const auto& [name, text] : refused) {
        const QString typed = QString::fromLatin1(text);
        EXPECT_FALSE(type_and_save(name, typed));
        const bool height_named = std::string(name) == "JvSpinEdit1" && typed != "20";
        expect_refused(typed, height_named ? height : weight);
        if (typed == "19") {
            EXPECT_TRUE(labels_beside(name).contains("(1.7\")"));  // 1 foot 7 inches
        }
    }
    EXPECT_TRUE(type_and_save("JvSpinEdit2", QStringLiteral("10"))) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses s = stored(consultations()[0]);
    EXPECT_EQ((std::array{s.height_cm, s.weight_kg}), (std::array{51, 5}));
}

}  // namespace
}  // namespace spiro::patients
