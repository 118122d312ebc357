// The patient window's captions and hints come from the text table when the window is shown, so a language
// file translates every one of them; the height and weight captions name the unit setting's units.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <fstream>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/language_file.h"
#include "core/settings_record.h"
#include "patient_window_fixture.h"
#include "patients/patient_fields.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

enum class Shown { text, title, hint };

struct Caption {
    const char* control;
    Shown what;
    const char* english;  // the text table's English key, which the language file below translates
};

// Every caption and hint that was fixed English before, with the window's own controls, the Export and
// Trends pages and the pick-list buttons.
const Caption kCaptions[] = {
    {"Label2", Shown::text, "Last Name"},
    {"Label3", Shown::text, "First Name"},
    {"Label10", Shown::text, "Telephone"},
    {"Label32", Shown::text, "Personnel #"},
    {"Label33", Shown::text, "Medical #"},
    {"Label6", Shown::text, "Gender"},
    {"Label7", Shown::text, "Ethnicity"},
    {"Label8", Shown::text, "Birthdate"},
    {"GroupBox10", Shown::title, "Portrait"},
    {"Label31", Shown::text, "Company"},
    {"GroupBox5", Shown::title, "Particulars"},
    {"GroupBox12", Shown::title, "Smoking"},
    {"Label36", Shown::text, "Smoking duration (years)"},
    {"Label35", Shown::text, "Last smoked (years)"},
    {"Label30", Shown::text, "Reference"},
    {"Label15", Shown::text, "Company"},
    {"Label16", Shown::text, "Department"},
    {"Label17", Shown::text, "Industry"},
    {"Label20", Shown::text, "Occupation"},
    {"Label22", Shown::text, "Medication"},
    {"Label21", Shown::text, "Illness"},
    {"Label18", Shown::text, "Height(cm)"},
    {"Label19", Shown::text, "Weight(kg)"},
    // Export page
    {"Label11", Shown::text, "Company"},
    {"Label9", Shown::text, "Department"},
    {"Label12", Shown::text, "Industry"},
    {"Label13", Shown::text, "Occupation"},
    {"Label14", Shown::text, "Medication"},
    {"CheckBox17", Shown::text, "Export all, override search criteria"},
    // Trends page
    {"GroupBox8", Shown::title, "Parameter vs Date"},
    {"GroupBox7", Shown::title, "Parameter"},
    {"GroupBox7", Shown::hint, "Click to select a trend parameter"},
    {"CheckBox1", Shown::text, "FVC"},
    {"CheckBox2", Shown::text, "Fivc"},
    {"CheckBox4", Shown::text, "Fev1%"},
    {"CheckBox10", Shown::text, "FEF25-75"},
    {"CheckBox16", Shown::text, "t ins"},
    // Hints, the pick-list buttons' among them
    {"SpeedButton9", Shown::hint, "Add Field"},
    {"SpeedButton19", Shown::hint, "Add Field"},
    {"SpeedButton12", Shown::hint, "Delete Filed"},
    {"SpeedButton20", Shown::hint, "Delete Filed"},
    {"Memo1", Shown::hint, "Patient Background"},
    {"Image2", Shown::hint, "Click to add picture"},
    {"SpeedButton6", Shown::hint, "New Patient"},
    {"SpeedButton8", Shown::hint, "Save Patient"},
    {"SpeedButton3", Shown::hint, "Delete"},
    {"SpeedButton7", Shown::hint, "Close"},
    {"SpeedButton1", Shown::hint, "Add Consultation"},
};

class PatientWindowTextsTest : public test::PatientWindowFixture {
  protected:
    PatientWindowTextsTest() {
        ws->core->data_folder = folder.path();
        ws->settings->tests_folder = (folder.path() / "tests").string();
        std::filesystem::create_directories(folder.path() / "tests");
        ws->settings->unit_type = kMetric;
    }
    QString shown(const Caption& c) {
        QWidget* w = control<QWidget>(c.control);
        if (w == nullptr) return {};
        switch (c.what) {
            case Shown::title:
                return qobject_cast<QGroupBox*>(w)->title();
            case Shown::hint:
                return w->toolTip();
            case Shown::text:
                break;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        return qobject_cast<QCheckBox*>(w)->text();
    }
    // A language file that translates each English key into "<key>" and is loaded as start-up loads one.
    void load_language(const std::vector<std::string>& keys) {
        std::string text;
        for (const std::string& key : keys) text += "\"" + key + "\" \"<" + key + ">\"\r\n";
        std::ofstream(folder / "language.txt", std::ios::binary) << text;
        ASSERT_TRUE(core::load_language_file(ws->texts, folder / "language.txt").loaded);
    }

    test::TempFolder folder;
};

TEST_F(PatientWindowTextsTest, WithoutALanguageFileTheCaptionsAreTheEnglishTexts) {
    window.show();
    for (const Caption& c : kCaptions) EXPECT_EQ(shown(c), c.english) << c.control;
    EXPECT_EQ(window.windowTitle(), "Patient Data");
}

TEST_F(PatientWindowTextsTest, ALanguageFileTranslatesEveryCaptionAndHint) {
    std::vector<std::string> keys;
    for (const Caption& c : kCaptions) keys.emplace_back(c.english);
    keys.emplace_back("Patient Data");
    load_language(keys);
    window.show();
    for (const Caption& c : kCaptions)
        EXPECT_EQ(shown(c), QString("<%1>").arg(c.english)) << c.control;
    EXPECT_EQ(window.windowTitle(), "<Patient Data>");
}

// The window was made with the English texts; a language tried later (the Integration window's button)
// reaches the items of the gender, ethnicity and smoking lists as well, and the chosen items stay chosen.
TEST_F(PatientWindowTextsTest, ALanguageLoadedAfterTheWindowWasMadeTranslatesTheListItems) {
    auto* sex = control<QComboBox>("JvComboBox2");
    auto* ethnicity = control<QComboBox>("JvComboBox1");
    auto* smoking = control<QComboBox>("ComboBox4");
    ASSERT_EQ(sex->itemText(0), "Male");
    // A patient who is female, Asian and smokes 11-20 a day.
    ws->session->last_name = "Smith";
    ws->session->sex = 1;
    ws->session->ethnicity = 3;
    ws->session->smoking = 2;
    const std::vector<std::string> keys = {
        "Male",  "Female",    "Caucasian",    "African",       "Mexican",       "Asian",          "Indian",
        "Other", "0 per day", "0-10 per day", "11-20 per day", "21-40 per day", "over 40 per day"};
    load_language(keys);
    window.show();
    const std::vector<std::pair<QComboBox*, std::vector<std::string>>> lists = {
        {sex, {keys.begin(), keys.begin() + 2}},
        {ethnicity, {keys.begin() + 2, keys.begin() + 8}},
        {smoking, {keys.begin() + 8, keys.end()}}};
    for (const auto& [box, english] : lists) {
        ASSERT_EQ(box->count(), static_cast<int>(english.size())) << box->objectName().toStdString();
        for (int i = 0; i < box->count(); ++i)
            EXPECT_EQ(box->itemText(i).toStdString(), "<" + english[static_cast<std::size_t>(i)] + ">");
    }
    EXPECT_EQ(sex->currentIndex(), 1);
    EXPECT_EQ(ethnicity->currentIndex(), 3);
    EXPECT_EQ(smoking->currentIndex(), 2);
}

// Imperial units: the rows name inches and pounds, and the label beside the weight gives kilograms
// (160 lbs / 2.205 = 72.562... kg, four significant digits).
TEST_F(PatientWindowTextsTest, ImperialUnitsNameInchesAndPoundsAndShowTheKilograms) {
    ws->settings->unit_type = kImperial;
    ws->session->last_name = "Smith";
    ws->session->height_in = 70;
    ws->session->weight_lbs = 160;
    window.show();
    EXPECT_EQ(control<QLabel>("Label18")->text(), "Height (Inches)");
    EXPECT_EQ(control<QLabel>("Label19")->text(), "Weight (LBS)");
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit2")->value(), 160);
    const QSpinBox* weight = control<QSpinBox>("JvSpinEdit2");
    // The label beside the weight box shares its row.
    bool found = false;
    for (QLabel* label : weight->parentWidget()->findChildren<QLabel*>())
        found = found || label->text() == "72.56 kg";
    EXPECT_TRUE(found);
    window.hide();
    ws->settings->unit_type = kMetric;
    window.show();
    EXPECT_EQ(control<QLabel>("Label18")->text(), "Height(cm)");
    EXPECT_EQ(control<QLabel>("Label19")->text(), "Weight(kg)");
}

}  // namespace
}  // namespace spiro::patients
