// A unit change in the settings window between filling the patient window's height and weight boxes and a
// save: every save reads each box in the unit it was filled (or typed) in, so a patient of 165 cm and 60 kg
// keeps them whatever the unit type became meanwhile. Walked as a clinician walks it: the patient selected,
// Add Consultation, the window closed; Toolbox > Display > Imperial (or Metric) in the settings window, which
// is then closed; tests recorded and the toolbar's Save. And with the patient window open across the change,
// its own saves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "patient_window_shell.h"
#include "patients/patient_fields.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;

class UnitChangeSaveTest : public PatientWindowShellTest {
  protected:
    // "Unit, Ann" entered through the workstation's actions with the boxes holding `height` and `weight` in
    // `unit_type`, saved, and the window closed.
    void save_patient(std::int32_t unit_type, std::int32_t height, std::int32_t weight) {
        ws.settings->unit_type = unit_type;
        save_new_patient([&](patients::PatientFields& typed) {
            typed.last_name = "Unit";
            typed.first_name = "Ann";
            typed.sex_index = 1;
            typed.birth_day = 5;
            typed.birth_month = 3;
            typed.birth_year = 1960;
            typed.height = height;
            typed.weight = weight;
        });
    }

    // The Consultations page's Add Consultation, a few seconds after the consultation before it.
    void add_consultation(QWidget& window) {
        time.advance(std::chrono::seconds(5));
        show_consultations_page(window);
        messages.clear();
        control<QAbstractButton>(window, "SpeedButton1")->click();
        ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        ASSERT_EQ(consultations().size(), 2u);
    }

    // Toolbox > Display: the unit type's radio button (0 Metric, 1 Imperial) clicked, the window closed.
    void change_units(int index) {
        auto* settings = shell->window<core::SettingsWindow>();
        settings->show();
        settings->findChild<QGroupBox*>("RadioGroup2")->findChildren<QRadioButton*>().at(index)->click();
        settings->close();
        ASSERT_FALSE(settings->isVisible());
        ASSERT_EQ(ws.settings->unit_type, kCm + index);
        messages.clear();
    }

    core::ses current() const { return stored(ws.core->store.current_consultation); }
};

// The walk in both directions, with and without a height typed into the box before the change.
// Saved at 165 cm and 60 kg, the patient's consultation holds 65 in (165 / 2.54 = 64.96, + 0.5 -> 65) and
// 132 lb (60 x 2.205 = 132.3, + 0.5 -> 132); saved in imperial at 65 in and 132 lb it holds
// 65 x 2.54 = 165.1, + 0.5 -> 165 cm and 132 / 2.205 = 59.86, + 0.5 -> 60 kg. Read in the other unit the
// boxes gave 165 in x 2.54 = 419 cm and 60 lb / 2.205 = 27 kg, or 65 cm and 132 kg.
struct WalkCase {
    const char* name;
    std::int32_t unit_before;
    std::int32_t height, weight;  // the boxes as the patient was saved, in `unit_before`
    const char* typed_height;     // typed into the height box after Add Consultation (nullptr: none)
    int unit_index_after;         // 0 Metric, 1 Imperial
    std::int32_t height_cm, weight_kg;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

const WalkCase kWalks[] = {
    {"MetricToImperial", kCm, 165, 60, nullptr, 1, 165, 60},
    {"ImperialToMetric", kIn, 65, 132, nullptr, 0, 165, 60},
    // 171 typed in centimetres stays 171 cm.
    {"MetricTypedThenImperial", kCm, 165, 60, "171", 1, 171, 60},
    // 67 typed in inches: 67 x 2.54 = 170.18, + 0.5 -> 170 cm (not 67 cm).
    {"ImperialTypedThenMetric", kIn, 65, 132, "67", 0, 170, 60},
};

class UnitChangeWalkTest : public UnitChangeSaveTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(UnitChangeWalkTest, TheToolbarSaveReadsTheBoxesInTheUnitTheyWereFilledIn) {
    const WalkCase& c = GetParam();
    save_patient(c.unit_before, c.height, c.weight);
    if (HasFatalFailure()) return;
    const fs::path first = consultations()[0];
    patients::PatientWindow& window = open_patient_window();
    add_consultation(window);
    if (HasFatalFailure()) return;
    if (c.typed_height != nullptr) type_into(window, kHeightBox, QString::fromLatin1(c.typed_height));
    close_continuing(window, UnsavedQuestion::not_checked);
    change_units(c.unit_index_after);
    if (HasFatalFailure()) return;

    record_tests();
    press_save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_NE(ws.core->store.current_consultation, first.string());
    const core::ses saved = current();
    EXPECT_EQ(saved.test_count, 2);
    EXPECT_EQ((std::array{saved.height_cm, saved.weight_kg}), (std::array{c.height_cm, c.weight_kg}));
    // The first consultation keeps what it was saved with.
    const core::ses kept = stored(first);
    EXPECT_EQ((std::array{kept.height_cm, kept.weight_kg}), (std::array{165, 60}));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, UnitChangeWalkTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// The patient window open across the change: its boxes still hold centimetres and kilograms and say so, and
// the Consultations page's Save/Edit re-saves the consultation with 165 cm and 60 kg. Opened again, the
// window shows the patient in inches and pounds (65 in, 132 lb), and Save/Edit reads them so: 165 cm and 60
// kg.
TEST_F(UnitChangeSaveTest, SaveEditWithTheWindowOpenAcrossTheChangeKeepsTheHeightAndWeight) {
    save_patient(kCm, 165, 60);
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window();
    add_consultation(window);
    if (HasFatalFailure()) return;
    change_units(1);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(window.isVisible());
    show_consultations_page(window);
    EXPECT_EQ(control<QSpinBox>(window, kHeightBox)->value(), 165);
    EXPECT_EQ(control<QLabel>(window, "Label18")->text(), QStringLiteral("Height(cm)"));
    messages.clear();
    control<QAbstractButton>(window, "SpeedButton4")->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    const core::ses saved = current();
    EXPECT_EQ((std::array{saved.height_cm, saved.weight_kg}), (std::array{165, 60}));
    EXPECT_EQ((std::array{saved.height_in, saved.weight_lbs}), (std::array{65, 132}));

    close_continuing(window, UnsavedQuestion::not_checked);
    patients::PatientWindow& again = open_patient_window();
    show_consultations_page(again);
    EXPECT_EQ(control<QSpinBox>(again, kHeightBox)->value(), 65);
    EXPECT_EQ(control<QSpinBox>(again, "JvSpinEdit2")->value(), 132);
    EXPECT_EQ(control<QLabel>(again, "Label18")->text(), QStringLiteral("Height (Inches)"));
    messages.clear();
    control<QAbstractButton>(again, "SpeedButton4")->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    const core::ses resaved = current();
    EXPECT_EQ((std::array{resaved.height_cm, resaved.weight_kg}), (std::array{165, 60}));
}

// A new patient's boxes hold the defaults in centimetres and kilograms (170 and 60) when the units change to
// imperial; Save/Edit Patient then stores 170 cm and 60 kg, not 170 in x 2.54 = 432 cm and 60 lb / 2.205 =
// 27 kg.
TEST_F(UnitChangeSaveTest, SaveEditPatientOfANewPatientAfterTheChangeKeepsTheDefaults) {
    patients::PatientWindow& window = open_patient_window();
    control<QAbstractButton>(window, "SpeedButton6")->click();  // New Patient
    control<QLineEdit>(window, "Edit6")->setText(QStringLiteral("Unit"));
    control<QLineEdit>(window, "Edit3")->setText(QStringLiteral("Bea"));
    change_units(1);
    if (HasFatalFailure()) return;

    messages.clear();
    control<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
    control<QAbstractButton>(window, "SpeedButton8")->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses saved = stored(consultations()[0]);
    EXPECT_EQ(saved.last_name, "Unit");
    EXPECT_EQ((std::array{saved.height_cm, saved.weight_kg}), (std::array{170, 60}));
}

}  // namespace
}  // namespace spiro::app
