// A number box of the patient window whose text is not a whole number ends the save that would write it,
// with the conversion error naming the text ("'x25' is not a valid integer value") and nothing written: the
// Consultations page's Save/Edit, Save/Edit Patient and the toolbar's Save of recorded tests, which keeps the
// tests ready for the next Save. A whole number, blanks around it included, is saved. A whole number outside
// the box's range is kept as typed and refused the same way, naming the range ("'99' is not a value from 0
// to 55."); the ends of the range are saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patient_window_shell.h"
#include "patients/patient_fields.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

constexpr const char* kTemperatureBox = "JvSpinEdit6";
const std::string kX25 = "'x25' is not a valid integer value";
const std::string k99 = "'99' is not a value from 0 to 55.";  // the temperature box's range

class NumberBoxSaveTest : public PatientWindowShellTest {
  protected:
    // "Num, Ivy" entered and saved through the workstation's actions with the new patient's defaults
    // (170 cm, 60 kg, the settings' 20 C, 50 %, 760 mmHg), the window closed.
    void save_patient() {
        ws.settings->unit_type = patients::kMetric;
        ws.settings->room_temp = 22;
        save_new_patient([](patients::PatientFields& typed) {
            typed.last_name = "Num";
            typed.first_name = "Ivy";
            typed.sex_index = 1;
        });
    }

    void click(QWidget& window, const char* button) {
        messages.clear();
        control<QAbstractButton>(window, button)->click();
    }

    // Every consultation file with its bytes, to see that a refused save wrote nothing.
    std::map<fs::path, std::vector<std::uint8_t>> folder_bytes() const {
        std::map<fs::path, std::vector<std::uint8_t>> bytes;
        for (const fs::path& file : consultations()) bytes[file] = test::read_file_bytes(file);
        return bytes;
    }

    // One Error (or the given kind) naming the text; no file changed, none added.
    void expect_refused(const std::string& message,
                        const std::map<fs::path, std::vector<std::uint8_t>>& before,
                        platform::MessageKind kind = platform::MessageKind::Error) {
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, kind);
        EXPECT_EQ(messages.shown()[0].text, message);
        EXPECT_EQ(folder_bytes(), before);
    }
};

// Each number box the Consultations page's Save/Edit writes, in turn: its text refused and kept in the box,
// the file as it was; then a whole number typed into the box (with blanks around it where the box takes
// them) is saved. The height and weight boxes take only digits, blanks and "-". Then each end of the box's
// range from both sides: the nearest whole number outside it refused and kept in the box, the end itself
// saved. The height and weight boxes hold any number of up to five digits, so that a save refuses what lies
// beyond the limits the arrows keep (50..300 cm, 10..300 kg) by those limits, with their Warning; a number
// beyond the boxes' range is refused by those limits too, and their ends are the nearest values saved.
TEST_F(NumberBoxSaveTest, SaveEditRefusesEachBoxThatHoldsNoWholeNumberOrOneOutsideItsRange) {
    save_patient();
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    // A number outside one end of the box's range, the refusal, and the end saved.
    struct End {
        const char* outside;
        const char* refusal;
        std::int32_t nearest;
    };
    struct Case {
        const char* box;
        const char* bad;
        const char* good;
        std::int32_t core::ses::*field;
        std::int32_t saved;
        End above, below;
        platform::MessageKind outside_kind = platform::MessageKind::Error;
    };
    const char* const height = "Height must be between 50 and 300 cm. Nothing was saved.";
    const char* const weight = "Weight must be between 10 and 300 kg. Nothing was saved.";
    const Case cases[] = {
        {kTemperatureBox,
         "x25",
         "25",
         &core::ses::room_temp,
         25,
         {"56", "'56' is not a value from 0 to 55.", 55},
         {"-1", "'-1' is not a value from 0 to 55.", 0}},
        {"JvSpinEdit7",
         "4O",
         " 45 ",
         &core::ses::humidity,
         45,  // a letter O for a nought
         {"101", "'101' is not a value from 0 to 100.", 100},
         {"-1", "'-1' is not a value from 0 to 100.", 0}},
        {"JvSpinEdit8",
         "750mm",
         "750",
         &core::ses::pressure,
         750,
         {"1501", "'1501' is not a value from 300 to 1500.", 1500},
         {"299", "'299' is not a value from 300 to 1500.", 300}},
        {"JvSpinEdit3",
         "1.5",
         "12",
         &core::ses::smoking_years,
         12,
         {"121", "'121' is not a value from 0 to 120.", 120},
         {"-1", "'-1' is not a value from 0 to 120.", 0}},
        {"JvSpinEdit4",
         "two",
         "2",
         &core::ses::quit_years,
         2,
         {"121", "'121' is not a value from 0 to 120.", 120},
         {"-1", "'-1' is not a value from 0 to 120.", 0}},
        {"JvSpinEdit5",
         "4h",
         "4",
         &core::ses::bronch_hours,
         4,
         {"1001", "'1001' is not a value from 0 to 1000.", 1000},
         {"-1", "'-1' is not a value from 0 to 1000.", 0}},
        {"JvSpinEdit1",
         "17-",
         "171",
         &core::ses::height_cm,
         171,
         {"100000", height, 300},
         {"-100000", height, 50},
         platform::MessageKind::Warning},
        {"JvSpinEdit2",
         "-",
         "61",
         &core::ses::weight_kg,
         61,
         {"100000", weight, 300},
         {"-100000", weight, 10},
         platform::MessageKind::Warning},
    };
    // `text` typed into the box and saved: nothing written, or its value written.
    const auto refused = [&](const Case& c, const char* text, const std::string& message,
                             platform::MessageKind kind) {
        type_into_and_leave(window, c.box, QString::fromLatin1(text));
        const auto before = folder_bytes();
        click(window, "SpeedButton4");
        expect_refused(message, before, kind);
        EXPECT_EQ(control<QSpinBox>(window, c.box)->text(), QString::fromLatin1(text));
    };
    const auto saved = [&](const Case& c, const QString& text, std::int32_t value) {
        type_into_and_leave(window, c.box, text);
        click(window, "SpeedButton4");
        EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        ASSERT_EQ(consultations(), std::vector<fs::path>{first_consultation});
        EXPECT_EQ(stored(first_consultation).*c.field, value);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        refused(c, c.bad, "'" + std::string(c.bad) + "' is not a valid integer value",
                platform::MessageKind::Error);
        saved(c, QString::fromLatin1(c.good), c.saved);
        for (const End& end : {c.above, c.below}) {
            SCOPED_TRACE(end.outside);
            refused(c, end.outside, end.refusal, c.outside_kind);
            saved(c, QString::number(end.nearest), end.nearest);
        }
    }
}

// Two boxes at once: the first in the page's order is named, and both keep their texts through the refusal.
TEST_F(NumberBoxSaveTest, TwoBoxesAreBothKeptAndTheFirstIsNamed) {
    save_patient();
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    type_into_and_leave(window, kTemperatureBox, QStringLiteral("x25"));
    type_into_and_leave(window, "JvSpinEdit3", QStringLiteral("ten"));
    const auto before = folder_bytes();
    click(window, "SpeedButton4");
    expect_refused("'ten' is not a valid integer value", before);  // smoking years come before the weather
    EXPECT_EQ(control<QSpinBox>(window, kTemperatureBox)->text(), QStringLiteral("x25"));
    EXPECT_EQ(control<QSpinBox>(window, "JvSpinEdit3")->text(), QStringLiteral("ten"));
}

// Save/Edit Patient of a new patient writes every box: "x25" or 99 in the temperature box ends it with
// nothing written and nobody selected, the text kept through the page change; 25 is saved with the new
// patient.
TEST_F(NumberBoxSaveTest, SaveEditPatientOfANewPatientRefusesTheTextAndSavesAWholeNumber) {
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    click(window, "SpeedButton6");  // New Patient
    control<QLineEdit>(window, "Edit6")->setText(QStringLiteral("Num"));
    control<QLineEdit>(window, "Edit3")->setText(QStringLiteral("Ada"));
    for (const auto& [text, refusal] : {std::pair{"x25", kX25}, std::pair{"99", k99}}) {
        SCOPED_TRACE(text);
        type_into_and_leave(window, kTemperatureBox, QString::fromLatin1(text));
        control<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
        click(window, "SpeedButton8");
        expect_refused(refusal, {});
        EXPECT_EQ(ws.core->store.patient_selected, 0);
        EXPECT_EQ(control<QSpinBox>(window, kTemperatureBox)->text(), QString::fromLatin1(text));
    }

    type_into_and_leave(window, kTemperatureBox, QStringLiteral("25"));
    control<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
    click(window, "SpeedButton8");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses saved = stored(consultations()[0]);
    EXPECT_EQ(saved.last_name, "Num");
    EXPECT_EQ(saved.room_temp, 25);
}

// The toolbar's Save of recorded tests with "x25", then 99, in the open window's temperature box: each
// refused with its message (also on the status line), nothing written, the tests kept with Save enabled; 25
// typed into the box, the next Save writes the consultation with both tests and 25 C.
TEST_F(NumberBoxSaveTest, TheToolbarSaveKeepsTheTestsUntilTheBoxHoldsAWholeNumber) {
    save_patient();
    if (HasFatalFailure()) return;
    record_tests();
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    for (const auto& [text, refusal] : {std::pair{"x25", kX25}, std::pair{"99", k99}}) {
        SCOPED_TRACE(text);
        type_into_and_leave(window, kTemperatureBox, QString::fromLatin1(text));
        const auto before = folder_bytes();
        press_save();
        expect_refused(refusal, before);
        EXPECT_EQ(ws.session->test_count, 2);
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
        EXPECT_EQ(ws.device->link.status_bar.static_text3, refusal);
    }

    type_into_and_leave(window, kTemperatureBox, QStringLiteral("25"));
    press_save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations(), std::vector<fs::path>{first_consultation});
    const core::ses saved = stored(first_consultation);
    EXPECT_EQ(saved.test_count, 2);
    EXPECT_EQ(saved.room_temp, 25);
}

// The window closed with "continue without saving" after "x25" was typed: the toolbar's Save still finds the
// text and refuses, keeping the tests.
TEST_F(NumberBoxSaveTest, TheToolbarSaveRefusesTheTextOfAClosedWindow) {
    save_patient();
    if (HasFatalFailure()) return;
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    type_into_and_leave(window, kTemperatureBox, QStringLiteral("x25"));
    messages.answer_next(Answer::Yes);
    window.close();
    ASSERT_FALSE(window.isVisible());
    record_tests();

    const auto before = folder_bytes();
    press_save();
    expect_refused(kX25, before);
    EXPECT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
}

}  // namespace
}  // namespace spiro::app
