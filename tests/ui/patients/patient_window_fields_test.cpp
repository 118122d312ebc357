// The patient window's portrait, pick lists and field handlers, offscreen, with the picture dialog answered
// by the test and the list files in a temporary data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <fstream>
#include <memory>
#include <random>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patient_window_fixture.h"
#include "patients/patients_state.h"
#include "platform/jpeg_encoder.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "ui/patients/patient_photo.h"
#include "ui/patients/patient_spin_box.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}
std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_jpeg(const fs::path& file, int width, int height, bool noise) {
    platform::RgbPicture picture{width, height,
                                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 90)};
    std::mt19937 random(3);
    if (noise)
        for (std::uint8_t& b : picture.rgb) b = static_cast<std::uint8_t>(random());
    const auto jpeg = platform::encode_jpeg(picture, 90).bytes;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

class PatientWindowFieldsTest : public test::PatientWindowFixture {
  protected:
    test::TempFolder folder;
    std::vector<std::optional<fs::path>> dialog_answers;  // the picture dialog's answers, in turn
    int dialogs = 0;

    void SetUp() override {
        ws->settings->tests_folder = (folder / "tests").string();
        ws->core->data_folder = folder.path();
        window.findChild<PatientPhoto*>()->set_chooser([this]() -> std::optional<fs::path> {
            const std::size_t turn = static_cast<std::size_t>(dialogs++);
            return turn < dialog_answers.size() ? dialog_answers[turn] : std::nullopt;
        });
    }
    static void mouse(QWidget* target, QEvent::Type type) {
        QMouseEvent event(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void key(QWidget* target, Qt::Key k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    void click_portrait() { mouse(control<QLabel>("Image2"), QEvent::MouseButtonRelease); }
    bool portrait_empty() { return control<QLabel>("Image2")->property("no_photo").toBool(); }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.shown()) texts.push_back(m.text);
        return texts;
    }
    QStringList items(const char* box) {
        QStringList list;
        auto* b = control<QComboBox>(box);
        for (int i = 0; i < b->count(); ++i) list << b->itemText(i);
        return list;
    }
    // The texts of the labels beside a box (one of them shows the other unit).
    QStringList label_beside(const char* box) {
        QWidget* group = control<PatientSpinBox>(box)->parentWidget();
        QStringList texts;
        for (QLabel* label : group->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }
    // A spin box's text typed, then an arrow pressed.
    PatientSpinBox* arrow(const char* box, const QString& text, int steps) {
        auto* spin = control<PatientSpinBox>(box);
        spin->findChild<QLineEdit*>()->setText(text);
        spin->stepBy(steps);
        return spin;
    }
};

TEST_F(PatientWindowFieldsTest, PortraitClickWithNoPatientBeingEnteredOnlyInforms) {
    dialog_answers = {folder / "never.jpg"};
    click_portrait();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{ws->texts->txt_no_patient_has_been_selected});
    EXPECT_TRUE(portrait_empty());
    EXPECT_EQ(ws->patients->photo_loaded, 0);
}

TEST_F(PatientWindowFieldsTest, ChosenPictureIsTakenAndBadChoicesChangeNothing) {
    write_jpeg(folder / "face.JPG", 640, 480, false);
    write_jpeg(folder / "noise.jpg", 640, 480, true);
    write_text(folder / "broken.jpeg", "\xFF\xD8\xFF\xE0 not really");
    key(control<QLineEdit>("Edit6"), Qt::Key_D, QStringLiteral("D"));  // a new patient is being entered
    ASSERT_EQ(ws->patients->patient_entry_active, 1);
    ws->patients->patient_saved = 1;
    dialog_answers = {folder / "face.JPG", std::nullopt, folder / "noise.jpg", folder / "broken.jpeg"};

    click_portrait();
    EXPECT_TRUE(shown().empty()) << ::testing::PrintToString(shown());
    EXPECT_FALSE(portrait_empty());
    EXPECT_EQ(ws->patients->patient_saved, 0);
    EXPECT_EQ(ws->patients->photo_loaded, 1);
    const PatientFields taken = window.fields_from_controls();
    EXPECT_EQ(taken.photo_file_name, "orvo_small.jpg");
    EXPECT_GT(taken.patient_picture_length, 0);
    EXPECT_EQ(taken.chosen_picture, taken.patient_picture);

    // Cancelled, too big after reduction, not a picture: each leaves the taken picture as it was.
    for (int turn = 1; turn <= 3; ++turn) click_portrait();
    EXPECT_EQ(dialogs, 4);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0], "File is too big. Please choose a smaller file");
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_NE(shown()[1].find("broken.jpeg"), std::string::npos) << shown()[1];
    const PatientFields after = window.fields_from_controls();
    EXPECT_EQ(after.patient_picture, taken.patient_picture);
    EXPECT_EQ(after.patient_picture_length, taken.patient_picture_length);
    EXPECT_FALSE(portrait_empty());

    // A new patient forgets the portrait.
    control<QAbstractButton>("SpeedButton6")->click();
    EXPECT_TRUE(portrait_empty());
    EXPECT_EQ(ws->patients->photo_loaded, 0);
}

TEST_F(PatientWindowFieldsTest, AStoredPictureThatDoesNotDecodeShowsTheEmptyPortraitOnce) {
    core::ConsultationReadResult read;
    read.patient_picture.assign(20'000, 0x41);
    read.patient_picture_length = 500;
    read.photo_file_name = "orvo_small.jpg";
    window.show_recalled(read);
    EXPECT_TRUE(portrait_empty());
    ASSERT_EQ(shown().size(), 1u);
    window.show_patient();  // the same picture shown again: no second message
    EXPECT_EQ(shown().size(), 1u);
    // A name of fewer than three characters means no photo, whatever the bytes.
    read.photo_file_name = "ab";
    window.show_recalled(read);
    EXPECT_TRUE(portrait_empty());
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(PatientWindowFieldsTest, PickListsAddAndRemoveRewriteTheFileWhole) {
    write_text(folder / "Company.lst", "Zeta\r\nacme\r\nBeta\r\n");
    window.load_pick_lists();
    EXPECT_EQ(items("ComboBox7"), (QStringList{"acme", "Beta", "Zeta"}));  // a sorted box
    EXPECT_EQ(items("ComboBox3"), (QStringList{"acme", "Beta", "Zeta"}));  // the Export page's company
    EXPECT_EQ(items("ComboBox19"), (QStringList{"All", "acme", "Beta", "Zeta"}));
    auto* company = control<QComboBox>("ComboBox7");
    const auto add = [this] { control<QAbstractButton>("SpeedButton9")->click(); };
    const auto remove = [this] { control<QAbstractButton>("SpeedButton12")->click(); };

    // An entry already there, and an empty box, add nothing but write the file again (sorted, CR LF).
    for (const QString& typed : {QStringLiteral("Beta"), QString()}) {
        fs::remove(folder / "Company.lst");
        company->setEditText(typed);
        add();
        EXPECT_EQ(file_text(folder / "Company.lst"), "acme\r\nBeta\r\nZeta\r\n") << typed.toStdString();
        EXPECT_EQ(company->currentText(), typed);
    }
    // Another letter case is another entry, in its sorted place; the box keeps the typed text.
    company->setEditText(QStringLiteral("ACME"));
    add();
    EXPECT_EQ(items("ComboBox7"), (QStringList{"acme", "ACME", "Beta", "Zeta"}));
    EXPECT_EQ(file_text(folder / "Company.lst"), "acme\r\nACME\r\nBeta\r\nZeta\r\n");
    EXPECT_EQ(company->currentText(), "ACME");
    EXPECT_FALSE(fs::exists(folder / "company.lst"));

    // Typed text selects no entry: remove deletes nothing and writes the file unchanged.
    fs::remove(folder / "Company.lst");
    company->setEditText(QStringLiteral("Zet"));
    remove();
    EXPECT_EQ(file_text(folder / "Company.lst"), "acme\r\nACME\r\nBeta\r\nZeta\r\n");
    company->setCurrentIndex(2);
    remove();
    EXPECT_EQ(file_text(folder / "Company.lst"), "acme\r\nACME\r\nZeta\r\n");

    // The drop-down closing adds like the button.
    company->setEditText(QStringLiteral("Mill"));
    company->showPopup();
    company->hidePopup();
    EXPECT_EQ(file_text(folder / "Company.lst"), "acme\r\nACME\r\nMill\r\nZeta\r\n");

    // The medication list keeps the order of adding.
    auto* medication = control<QComboBox>("ComboBox12");
    for (const char* drug : {"Salbutamol", "Budesonide"}) {
        medication->setEditText(QString::fromLatin1(drug));
        control<QAbstractButton>("SpeedButton19")->click();
    }
    EXPECT_EQ(file_text(folder / "Medication.lst"), "Salbutamol\r\nBudesonide\r\n");
    EXPECT_TRUE(shown().empty()) << ::testing::PrintToString(shown());
}

TEST_F(PatientWindowFieldsTest, PickListFailuresAreReportedAndLoseNoEntry) {
    // A list that cannot be read is reported once when loaded and is never written over.
    ASSERT_EQ(::mkfifo((folder / "Department.lst").c_str(), 0600), 0);
    window.load_pick_lists();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("Department.lst"), std::string::npos);
    control<QComboBox>("ComboBox5")->setEditText(QStringLiteral("Stores"));
    control<QAbstractButton>("SpeedButton13")->click();
    EXPECT_EQ(fs::status(folder / "Department.lst").type(), fs::file_type::fifo);
    EXPECT_EQ(shown().size(), 2u);

    // A list never loaded in this run is read before its first rewrite, so its entries stay.
    PatientWindow fresh{context};
    write_text(folder / "Industry.lst", "Mining\r\n");
    fresh.findChild<QComboBox*>("ComboBox6")->setEditText(QStringLiteral("Steel"));
    fresh.findChild<QAbstractButton*>("SpeedButton15")->click();
    EXPECT_EQ(file_text(folder / "Industry.lst"), "Mining\r\nSteel\r\n");

    // A folder that cannot be written: the error is shown and the box keeps the new entry.
    test::WithoutFileModeOverride guard;
    if (!guard.active()) GTEST_SKIP() << "file modes do not bind here";
    messages.clear();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    control<QComboBox>("ComboBox11")->setEditText(QStringLiteral("Welder"));
    control<QAbstractButton>("SpeedButton17")->click();
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(items("ComboBox11"), QStringList{"Welder"});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("Occupation.lst"), std::string::npos) << shown()[0];
}

TEST_F(PatientWindowFieldsTest, SettingsRefillKeepsAllFirstInTheCompanyFilter) {
    write_text(folder / "Company.lst", "Acme\r\n");
    window.load_pick_lists();
    write_text(folder / "Company.lst", "Acme\r\nBeta\r\n");
    window.load_company_filter();
    EXPECT_EQ(items("ComboBox19"), (QStringList{"All", "Acme", "Beta"}));
    window.show();
    auto* filter = control<QComboBox>("ComboBox19");
    EXPECT_EQ(filter->itemText(0), "All");
    EXPECT_EQ(filter->currentIndex(), 0);

    // A chosen company stays chosen while the list holds it, and gives way to "All" when it does not.
    filter->setCurrentIndex(2);
    EXPECT_EQ(ws->patients->company_filter, "Beta");
    window.load_company_filter();
    EXPECT_EQ(filter->currentText(), "Beta");
    write_text(folder / "Company.lst", "Acme\r\n");
    window.load_company_filter();
    EXPECT_EQ(items("ComboBox19"), (QStringList{"All", "Acme"}));
    EXPECT_EQ(filter->currentText(), "All");
    EXPECT_EQ(ws->patients->company_filter, "All");
    window.hide();
}

TEST_F(PatientWindowFieldsTest, AnImportPreparesThePickListsAndPageCaptions) {
    write_text(folder / "Company.lst", "Beta\r\nAcme\r\n");
    write_text(folder / "Medication.lst", "Salbutamol\r\nBudesonide\r\n");
    ws->texts->txt_consultation = "Visit";
    window.prepare_for_import();
    EXPECT_EQ(items("ComboBox19"), (QStringList{"All", "Acme", "Beta"}));
    EXPECT_EQ(items("ComboBox12"), (QStringList{"Salbutamol", "Budesonide"}));
    EXPECT_EQ(items("ComboBox13"),
              (QStringList{"Salbutamol", "Budesonide"}));  // the Export page's medication
    EXPECT_EQ(control<QTabWidget>("PageControl1")->tabText(1), "Visit");
}

TEST_F(PatientWindowFieldsTest, SpinBoxArrowsApplyTheirLimitsAndLabels) {
    ws->settings->unit_type = kMetric;
    ws->core->store.patient_selected = 1;
    struct Case {
        const char* box;
        const char* typed;
        int steps;
        int value;
    };
    // Height and weight are checked with their labels below; here every box's limits after one arrow. A
    // number outside a box's range (kept as typed until a save refuses it) goes to the nearer end whichever
    // way the arrow points, and the box shows that value.
    const Case cases[] = {
        {"JvSpinEdit1", "174", 1, 175},     {"JvSpinEdit1", "31", -1, 50},    {"JvSpinEdit1", "300", 1, 300},
        {"JvSpinEdit2", "69", 1, 70},       {"JvSpinEdit5", "1999", 1, 1000}, {"JvSpinEdit5", "-4", -1, 0},
        {"JvSpinEdit5", " 12 ", 1, 13},     {"JvSpinEdit3", "", 1, 1},        {"JvSpinEdit4", "130", -1, 120},
        {"JvSpinEdit1", "100000", -1, 300}, {"JvSpinEdit2", "-100000", 1, 10}};
    for (const Case& c : cases) {
        ws->patients->patient_data_saved = 1;
        PatientSpinBox* box = arrow(c.box, QString::fromLatin1(c.typed), c.steps);
        EXPECT_EQ(box->value(), c.value) << c.box << " " << c.typed;
        EXPECT_EQ(box->text(), QString::number(c.value)) << c.box << " " << c.typed;
        EXPECT_EQ(ws->patients->patient_data_saved, 0) << c.box;
    }
    // The weather boxes have no rule of their own: the box's range brings a number outside it to its nearer
    // end.
    const Case weather[] = {
        {"JvSpinEdit6", "99", 1, 55}, {"JvSpinEdit6", "99", -1, 55}, {"JvSpinEdit8", "200", 1, 300}};
    for (const Case& c : weather) {
        PatientSpinBox* box = arrow(c.box, QString::fromLatin1(c.typed), c.steps);
        EXPECT_EQ(box->value(), c.value) << c.box << " " << c.typed;
        EXPECT_EQ(box->text(), QString::number(c.value)) << c.box << " " << c.typed;
    }
    EXPECT_EQ(window.fields_from_controls().height, 300);  // what Save takes

    // Text that is not a whole number: the conversion message, and the box keeps its text.
    messages.clear();
    auto* years = arrow("JvSpinEdit3", "17O", 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"'17O' is not a valid integer value"});
    EXPECT_EQ(years->findChild<QLineEdit*>()->text(), "17O");

    // Enter moves on and goes no further; any key marks the data edited while a patient is selected.
    ws->patients->patient_data_saved = 1;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(control<PatientSpinBox>("JvSpinEdit8"), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(ws->patients->patient_data_saved, 0);
}

TEST_F(PatientWindowFieldsTest, UnitLabelsFollowTheArrows) {
    ws->settings->unit_type = kMetric;
    arrow("JvSpinEdit1", "174", 1);
    EXPECT_TRUE(label_beside("JvSpinEdit1").contains(QStringLiteral("(5.9\")")));
    arrow("JvSpinEdit2", "69", 1);
    EXPECT_TRUE(label_beside("JvSpinEdit2").contains(QStringLiteral("154 lbs")));
    // The boxes take the new units when the patient is shown again.
    ws->settings->unit_type = kImperial;
    window.show_patient();
    arrow("JvSpinEdit2", "153", 1);
    EXPECT_TRUE(label_beside("JvSpinEdit2").contains(QStringLiteral("69.84 kg")));
}

// A value typed into the height or weight box relabels it as an arrow does, without the arrows' limits.
TEST_F(PatientWindowFieldsTest, UnitLabelsFollowTypedValues) {
    struct Case {
        std::int32_t unit_type;
        const char* box;
        const char* typed;
        const char* label;
    };
    const Case cases[] = {
        {kImperial, "JvSpinEdit2", "176", "79.82 kg"},  // 176 / 2.205 = 79.8186
        {kImperial, "JvSpinEdit1", "70", "(5.10\")"},   // 70 in = 5 ft 10 in
        {kImperial, "JvSpinEdit1", "12", "(1.0\")"},    // below the arrows' 20 inches, labelled as it is
        {kMetric, "JvSpinEdit2", "70", "154 lbs"},      // trunc(70 x 2.205 + 0.5) = trunc(154.85)
        {kMetric, "JvSpinEdit1", "175", "(5.9\")"},     // trunc(175 / 2.54 + 0.5) = trunc(69.40) = 69 in
    };
    for (const Case& c : cases) {
        ws->settings->unit_type = c.unit_type;
        window.show_patient();
        auto* spin = control<PatientSpinBox>(c.box);
        spin->findChild<QLineEdit*>()->selectAll();
        for (const QChar ch : QString::fromLatin1(c.typed)) {
            const auto k = static_cast<Qt::Key>(ch.unicode());
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(spin, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(spin, &release);
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(spin, &tab);
        EXPECT_EQ(spin->value(), QString::fromLatin1(c.typed).toInt()) << c.box;
        EXPECT_TRUE(label_beside(c.box).contains(QString::fromLatin1(c.label)))
            << c.box << " " << c.typed << ": " << label_beside(c.box).join(", ").toStdString();
    }
}

TEST_F(PatientWindowFieldsTest, MemosKeepTheirLineLimitsAsTyped) {
    auto* background = control<QPlainTextEdit>("Memo1");
    auto* report = control<QPlainTextEdit>("jvmemo1");
    // A stored memo is shown whole; only what is typed is held to the limit.
    background->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    EXPECT_EQ(background->blockCount(), 9);
    background->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    background->moveCursor(QTextCursor::End);
    key(background, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(background->toPlainText(), "1\n2\n3\n4\n5\n6\n7");
    // No patient being entered: the information, and the key still goes in.
    ASSERT_EQ(shown(), std::vector<std::string>{ws->texts->txt_no_patient_has_been_selected});
    key(background, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(background->toPlainText(), "1\n2\n3\n4\n5\n6\n7x");
    EXPECT_EQ(ws->patients->patient_saved, 0);

    ws->patients->patient_data_saved = 1;
    report->setPlainText(QStringLiteral("a\nb\nc\nd\ne"));
    report->moveCursor(QTextCursor::End);
    key(report, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(report->toPlainText(), "a\nb\nc\nd\ne");
    EXPECT_EQ(ws->patients->patient_data_saved, 0);
}

TEST_F(PatientWindowFieldsTest, EquationSetOutsideThePatientsAgeWarnsOnceAndStays) {
    // Born 15 June 2004: 19 on the test day 5 March 2024 (the virtual clock's day).
    control<QDateEdit>("JvDateTimePicker1")->setDate(QDate(2004, 6, 15));
    auto* reference = control<QComboBox>("ComboBox18");
    const int hsu = reference->findText(QStringLiteral("HSU"));  // 7..18 years
    reference->setCurrentIndex(hsu);
    emit reference->activated(hsu);
    EXPECT_EQ(shown(), std::vector<std::string>{"Age outside predicted equation range"});
    EXPECT_EQ(reference->currentText(), "HSU");
    EXPECT_EQ(ws->patients->patient_data_saved, 0);
    const int eccs = reference->findText(QStringLiteral("ECCS"));
    reference->setCurrentIndex(eccs);
    emit reference->activated(eccs);
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(PatientWindowFieldsTest, SmokingRateAndClicksMarkTheDataEdited) {
    ws->core->store.patient_selected = 1;
    arrow("JvSpinEdit3", "19", 1);  // 20 years
    auto* rate = control<QComboBox>("ComboBox4");
    rate->setCurrentIndex(2);  // 20 a day
    emit rate->activated(2);
    EXPECT_EQ(ws->session->smoking, 2);
    EXPECT_EQ(ws->patients->pack_years, 20);  // 20 years x 20 a day / 20

    // A click on a work box or the birth date counts while a patient is selected; sex counts always, also
    // for the Patient page.
    for (const char* name : {"ComboBox7", "ComboBox12", "ComboBox1", "Edit12"}) {
        ws->patients->patient_data_saved = 1;
        QWidget* target = control<QWidget>(name);
        if (auto* box = qobject_cast<QComboBox*>(target); box != nullptr && box->lineEdit() != nullptr)
            target = box->lineEdit();
        mouse(target, QEvent::MouseButtonPress);
        EXPECT_EQ(ws->patients->patient_data_saved, 0) << name;
    }
    ws->core->store.patient_selected = 0;
    ws->patients->patient_data_saved = 1;
    mouse(control<QComboBox>("ComboBox7")->lineEdit(), QEvent::MouseButtonPress);
    EXPECT_EQ(ws->patients->patient_data_saved, 1);
    ws->patients->patient_saved = 1;
    mouse(control<QComboBox>("JvComboBox2"), QEvent::MouseButtonPress);
    EXPECT_EQ(ws->patients->patient_saved, 0);
    EXPECT_EQ(ws->patients->patient_data_saved, 0);
}

// A new patient's age is worked out from the birth date typed in the window before the chosen set's age range
// is checked: nothing has computed it in the store yet. The virtual clock's day is 5 March 2024.
TEST_F(PatientWindowFieldsTest, TheAgeCheckOfANewPatientUsesTheTypedBirthDate) {
    key(control<QLineEdit>("Edit6"), Qt::Key_D, QStringLiteral("D"));  // starts a new patient
    auto* birth = control<QDateEdit>("JvDateTimePicker1");
    auto* reference = control<QComboBox>("ComboBox18");
    const auto choose = [&](const char* set) {
        const int index = reference->findText(QString::fromLatin1(set));
        reference->setCurrentIndex(index);
        emit reference->activated(index);
    };
    struct Case {
        QDate birth;
        const char* set;
        bool warns;
    };
    // NHANES III covers 4 to 120 years, HSU 7 to 18. 20 January 1956: 68; 1 January 2015: 9;
    // 6 March 2017: 6 (the birthday is one day after the test day), 5 March 2017: 7 (it is the test day).
    const Case cases[] = {{QDate(1956, 1, 20), "NHANES III", false}, {QDate(1956, 1, 20), "HSU", true},
                          {QDate(2015, 1, 1), "HSU", false},         {QDate(2017, 3, 6), "HSU", true},
                          {QDate(2017, 3, 5), "HSU", false},         {QDate(2020, 3, 6), "NHANES III", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth.toString().toStdString() + " " + c.set);
        messages.clear();
        birth->setDate(c.birth);
        choose(c.set);
        EXPECT_EQ(shown().size(), c.warns ? 1u : 0u);
    }
}

}  // namespace
}  // namespace spiro::patients
