// The toolbar's Save of recorded tests in the running program refuses a height or weight outside the limits
// the patient window's arrows keep (50-300 cm or 20-300 in; 10-300 kg or 10-300 lb), as Save/Edit Patient
// does: a value typed into the patient window's box, the window closed with "continue without saving", tests
// recorded, then Save. Refused, nothing is written (neither consultation nor results file), the tests stay
// for the next Save and the status line says why; once the box is mended Save writes it with the tests.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patient_window_shell.h"
#include "patients/patient_fields.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

constexpr const char* kWeightBox = "JvSpinEdit2";

class TestSaveMeasuresTest : public PatientWindowShellTest {
  protected:
    // "Hgt, Ivy" entered and saved through the workstation's actions at the new patient's 170 cm and 60 kg
    // (67 in and 132 lb in imperial units), the patient window closed: her empty consultation is ready for
    // testing.
    void save_patient(std::int32_t unit_type) {
        ws.settings->unit_type = unit_type;
        save_new_patient([](patients::PatientFields& typed) {
            typed.last_name = "Hgt";
            typed.first_name = "Ivy";
            typed.sex_index = 1;
            typed.birth_day = 5;
            typed.birth_month = 3;
            typed.birth_year = 1960;
        });
    }

    // The results files Save writes beside the reports.
    std::vector<fs::path> results_files() const {
        std::vector<fs::path> files;
        const fs::path reports = home.path() / "spirometer" / "reports";
        if (!fs::exists(reports)) return files;
        for (const auto& entry : fs::directory_iterator(reports))
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
        return files;
    }

    // A refused Save: its one Warning, the patient's consultation as her save left it (no tests, 170 cm),
    // no results file, the tests still in the session ready for Save, and the status line saying why.
    void expect_refused(const std::string& message) {
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages.shown()[0].text, message);
        ASSERT_EQ(consultations(), std::vector<fs::path>{first_consultation});
        const core::ses kept = stored(first_consultation);
        EXPECT_EQ(kept.test_count, 0);
        EXPECT_EQ((std::array{kept.height_cm, kept.weight_kg}), (std::array{170, 60}));
        EXPECT_TRUE(results_files().empty());
        EXPECT_EQ(ws.session->test_count, 2);
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
        EXPECT_EQ(ws.device->link.status_bar.static_text3, message);
    }
};

const std::string kHeightCm = "Height must be between 50 and 300 cm. Nothing was saved.";
const std::string kHeightIn = "Height must be between 20 and 300 inches. Nothing was saved.";
const std::string kWeightKg = "Weight must be between 10 and 300 kg. Nothing was saved.";
const std::string kWeightLb = "Weight must be between 10 and 300 lbs. Nothing was saved.";

// The walk: 17 typed where 170 stood, the window closed, a test recorded, Save. It wrote 17 cm into
// the consultation and the results file (a BMI of 60 / 0.17^2 = 2076.12). Refused now; the box mended to
// 171 through the Patient button, the window closed, Save writes 171 with both tests.
TEST_F(TestSaveMeasuresTest, SeventeenCentimetresAreRefusedAndTheMendedHeightIsSavedWithTheTests) {
    save_patient(patients::kMetric);
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window();
    type_into(window, kHeightBox, QStringLiteral("17"));
    close_continuing(window);
    if (HasFatalFailure()) return;
    record_tests();

    press_save();
    expect_refused(kHeightCm);
    EXPECT_FALSE(ws.testing->tests_saved);  // the Patient button still asks about them
    // Nothing on the screen claims a save.
    EXPECT_EQ(shell->main_window().status_bar_view().status_text3()->text().toStdString(), kHeightCm);

    // The Patient button asks about the unsaved tests; the window shows the patient as stored (170 cm).
    messages.clear();
    patients::PatientWindow& again = open_patient_window();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(control<QSpinBox>(again, kHeightBox)->value(), 170);
    type_into(again, kHeightBox, QStringLiteral("171"));
    close_continuing(again);
    if (HasFatalFailure()) return;
    // The close keeps the recorded tests ready for their Save.
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);

    press_save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    ASSERT_EQ(consultations(), std::vector<fs::path>{first_consultation});
    const core::ses saved = stored(first_consultation);
    EXPECT_EQ(saved.height_cm, 171);
    EXPECT_EQ(saved.test_count, 2);
    ASSERT_EQ(results_files().size(), 1u);
    const auto bytes = test::read_file_bytes(results_files()[0]);
    const std::string results(bytes.begin(), bytes.end());
    EXPECT_NE(results.find("\"Height\",\"171\"\r\n"), std::string::npos) << results.substr(0, 400);
}

// The same walk with the height mended on the Consultations page and the page then changed, "Patient data has
// not been saved. Do you wish to continue?" answered Yes: the patient is selected again without a stored
// consultation recalled over the tests (it recalled her newest, empty consultation: the tests were gone and
// Save grey). The window closed, Save writes 171 with both tests.
TEST_F(TestSaveMeasuresTest, TheMendedHeightKeepsTheTestsAcrossAPageChange) {
    save_patient(patients::kMetric);
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window();
    type_into(window, kHeightBox, QStringLiteral("17"));
    close_continuing(window);
    if (HasFatalFailure()) return;
    record_tests();
    press_save();
    expect_refused(kHeightCm);

    patients::PatientWindow& again = open_patient_window();
    type_into(again, kHeightBox, QStringLiteral("171"));
    if (HasFatalFailure()) return;
    messages.clear();
    messages.answer_next(Answer::Yes);
    control<QTabWidget>(again, "PageControl1")->setCurrentIndex(0);  // the Patient page
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Patient data has not been saved. Do you wish to continue?");
    EXPECT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.core->store.patient_selected, 1);
    messages.clear();
    again.close();  // nothing asked: the page change answered for the data
    ASSERT_FALSE(again.isVisible());
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);

    press_save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations(), std::vector<fs::path>{first_consultation});
    const core::ses saved = stored(first_consultation);
    EXPECT_EQ(saved.height_cm, 171);
    EXPECT_EQ(saved.test_count, 2);
    EXPECT_EQ(results_files().size(), 1u);
}

// Pressed while the patient window is open, Save shows the refused box there with the cursor in it (the
// Consultations page shown again); the value mended in the open window is saved by the next Save.
TEST_F(TestSaveMeasuresTest, SaveWithThePatientWindowOpenPutsTheCursorInTheRefusedBox) {
    save_patient(patients::kMetric);
    if (HasFatalFailure()) return;
    record_tests();
    patients::PatientWindow& window = open_patient_window();
    type_into(window, kWeightBox, QStringLiteral("301"));
    // The cursor elsewhere, on the Patient page.
    auto* pages = control<QTabWidget>(window, "PageControl1");
    pages->setCurrentIndex(0);
    control<QLineEdit>(window, "Edit6")->setFocus();

    press_save();
    expect_refused(kWeightKg);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(pages->currentWidget()->objectName(), "Consultations");
    EXPECT_EQ(window.focusWidget(), control<QSpinBox>(window, kWeightBox));

    type_into(window, kWeightBox, QStringLiteral("300"));
    press_save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    const core::ses saved = stored(first_consultation);
    EXPECT_EQ(saved.weight_kg, 300);
    EXPECT_EQ(saved.test_count, 2);
}

// Each side of each limit, in metric and imperial units, typed into the closed window's box before the
// tests' Save. The consultation holds centimetres and kilograms: 20 in x 2.54 = 50.8, + 0.5 -> 51 cm;
// 300 in x 2.54 = 762 cm; 10 lb / 2.205 = 4.54, + 0.5 -> 5 kg; 300 lb / 2.205 = 136.05, + 0.5 -> 136 kg.
struct LimitCase {
    std::int32_t unit_type;
    const char* box;
    const char* typed;
    const std::string* refusal;  // nullptr: saved
    std::int32_t stored;         // saved: the centimetres or kilograms the consultation holds
};

class TestSaveLimitsTest : public TestSaveMeasuresTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TestSaveLimitsTest, ValuesOutsideTheLimitsAreRefusedAndTheNearestSaved) {
    const LimitCase& c = GetParam();
    save_patient(c.unit_type);
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window();
    type_into(window, c.box, QString::fromLatin1(c.typed));
    close_continuing(window);
    if (HasFatalFailure()) return;
    record_tests();

    press_save();
    if (c.refusal != nullptr) {
        expect_refused(*c.refusal);
        return;
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    const core::ses saved = stored(first_consultation);
    EXPECT_EQ(saved.test_count, 2);
    EXPECT_EQ(std::string(c.box) == kHeightBox ? saved.height_cm : saved.weight_kg, c.stored);
    EXPECT_EQ(results_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EachSideOfEachLimit, TestSaveLimitsTest,
    ::testing::Values(
        LimitCase{kCm, kHeightBox, "49", &kHeightCm, 0}, LimitCase{kCm, kHeightBox, "50", nullptr, 50},
        LimitCase{kCm, kHeightBox, "300", nullptr, 300}, LimitCase{kCm, kHeightBox, "301", &kHeightCm, 0},
        LimitCase{kIn, kHeightBox, "19", &kHeightIn, 0}, LimitCase{kIn, kHeightBox, "20", nullptr, 51},
        LimitCase{kIn, kHeightBox, "300", nullptr, 762}, LimitCase{kIn, kHeightBox, "301", &kHeightIn, 0},
        LimitCase{kCm, kWeightBox, "9", &kWeightKg, 0}, LimitCase{kCm, kWeightBox, "10", nullptr, 10},
        LimitCase{kCm, kWeightBox, "300", nullptr, 300}, LimitCase{kCm, kWeightBox, "301", &kWeightKg, 0},
        LimitCase{kIn, kWeightBox, "9", &kWeightLb, 0}, LimitCase{kIn, kWeightBox, "10", nullptr, 5},
        LimitCase{kIn, kWeightBox, "300", nullptr, 136}, LimitCase{kIn, kWeightBox, "301", &kWeightLb, 0}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
        return std::string(info.param.unit_type == kIn ? "Imperial" : "Metric") +
               (std::string(info.param.box) == kHeightBox ? "Height" : "Weight") + info.param.typed;
    });

}  // namespace
}  // namespace spiro::app
