/*
 * Test helpers for a settings file with a fixed byte layout. Constant tables give where each text
 * field, window slot and adjust percentage sits, together with the slot defaults. Byte helpers
 * slice the file bytes and report the first mismatch between two files. A fixture gives each test
 * a Workstation whose data folder sits inside its own temporary folder. It can fill every stored
 * field with a value that differs from its default, save it, and read back the bytes of
 * settings.spi from that folder.
 */
#pragma once
// Shared pieces of the settings-file tests. Offsets here are written out from the file layout table, never
// taken from the code under test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/settings_file.h"
#include "patients/patients_state.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::core::settings_test {

using workstation::Workstation;

// A text of the layout: its length slot, its first byte and its room.
struct LaidOutText {
    // Field name, so a failing check can report which text it was about.
    const char* name;
    // Byte offset of the field's length slot.
    std::size_t length_at;
    // Byte offset of the field's first text byte. The text takes at most room bytes from here, so
    // doctor fills 100 through 199.
    std::size_t text_at;
    std::size_t room;
};

inline constexpr LaidOutText kCheckedDateAt{"checked_date", 10, 500, 50};
inline constexpr LaidOutText kLanguageFileAt{"language_file", 30, 400, 10};
inline constexpr LaidOutText kPhoneAt{"phone", 40, 320, 20};
inline constexpr LaidOutText kDoctorAt{"doctor", 50, 100, 100};
inline constexpr LaidOutText kOperatorAt{"operator", 60, 200, 40};
inline constexpr LaidOutText kReferenceAt{"reference", 70, 270, 30};
inline constexpr LaidOutText kCalibratedDateAt{"calibrated_date", 80, 240, 30};
inline constexpr LaidOutText kSiteTagAt{"site_tag", 90, 300, 20};
inline constexpr LaidOutText kTestsFolderAt{"tests_folder", 600, 610, 390};
inline constexpr LaidOutText kCalibrationsFolderAt{"calibrations_folder", 1400, 1410, 390};
inline constexpr LaidOutText kReportsFolderAt{"reports_folder", 1800, 1810, 1190};
inline constexpr LaidOutText kSecondReferenceAt{"second_reference", 3600, 3620, 380};
inline constexpr LaidOutText kEmailAt{"email", 4550, 4800, 100};
inline constexpr LaidOutText kDoctorFirstNameAt{"doctor_first_name", 4600, 4700, 50};
inline constexpr LaidOutText kDoctorLastNameAt{"doctor_last_name", 4610, 4750, 50};
inline constexpr LaidOutText kLastSpirometerAt{"last_spirometer", 4920, 4930, 70};

// All sixteen texts in one array, so a test can loop over every text field instead of naming each
// one.
inline constexpr LaidOutText kAllTexts[] = {
    kCheckedDateAt, kLanguageFileAt,       kPhoneAt,          kDoctorAt,
    kOperatorAt,    kReferenceAt,          kCalibratedDateAt, kSiteTagAt,
    kTestsFolderAt, kCalibrationsFolderAt, kReportsFolderAt,  kSecondReferenceAt,
    kEmailAt,       kDoctorFirstNameAt,    kDoctorLastNameAt, kLastSpirometerAt};

// Window slot i: slots 0..8 at 3300 + 8i, slots 9..15 at 3380 + 8(i - 9); left, then top.
inline std::size_t slot_at(int slot) {
    // The second group starts at 3380, not at 3372, so there is a gap between slot 8 and slot 9.
    // Slot 8 gives 3300 + 64 = 3364, slot 9 gives 3380 and slot 15 gives 3380 + 48 = 3428.
    return slot < 9 ? 3300 + 8 * slot : 3380 + 8 * (slot - 9);
}

// Default (left, top) of each slot, from the slot table.
inline constexpr std::int32_t kSlotDefaultLeft[16] = {327, 26, 149, 31,  280, 246, 33,  225,
                                                      10,  29, 4,   132, 103, 9,   101, 200};
inline constexpr std::int32_t kSlotDefaultTop[16] = {158, 1,  48, 120, 303, 177, 15,  26,
                                                     26,  22, 27, 152, 168, 9,   168, 1};

// The sixteen adjust percentages at 410 + 4i, then FEV1/FEV6 at 490.
inline std::size_t adjust_at(int i) {
    // Percentage 0 is at 410 and percentage 15 is at 410 + 60 = 470.
    return 410 + 4 * static_cast<std::size_t>(i);
}

inline std::string bytes_at(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    // The caller must keep at + n within bytes.size(). Because the length n is given explicitly,
    // zero bytes inside the range are kept in the string.
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), n);
}

// "" when equal, else the first differing offset and its two bytes.
inline std::string first_difference(const std::vector<std::uint8_t>& actual,
                                    const std::vector<std::uint8_t>& expected) {
    // A size mismatch is reported before any byte comparison, so no index past the shorter vector
    // is read.
    if (actual.size() != expected.size()) {
        return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            // Bytes are printed as decimal numbers. For example, {1, 2} against {1, 3} gives
            // "offset 1: 2 instead of 3".
            return "offset " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
                   std::to_string(expected[i]);
        }
    }
    // Two empty vectors also compare equal and give "".
    return "";
}

// A data folder in a temporary folder and a Workstation that uses it.
class SettingsFolderTest : public ::testing::Test {
protected:
    // Each test starts with ws already pointing at the temporary data folder.
    SettingsFolderTest() { ws = fresh_workstation(); }

    std::unique_ptr<Workstation> fresh_workstation() const {
        auto w = std::make_unique<Workstation>();
        // Only the path is set here; the data folder itself is not created on disk.
        w->core->data_folder = data_folder();
        return w;
    }
    std::filesystem::path data_folder() const { return temp / "data"; }
    std::string app() const { return data_folder().string(); }
    std::filesystem::path settings_path() const { return data_folder() / "settings.spi"; }

    std::vector<std::uint8_t> file_bytes() const {
        // The read bytes are copied into a vector of uint8_t, so they can be compared with
        // first_difference and sliced with bytes_at.
        const auto bytes = test::read_file_bytes(settings_path());
        return {bytes.begin(), bytes.end()};
    }
    void write_settings(const std::vector<std::uint8_t>& bytes) const {
        // Creating the folder first lets a test write a file before anything has been saved.
        std::filesystem::create_directories(data_folder());
        test::write_file_bytes(settings_path(), {bytes.begin(), bytes.end()});
    }

    // Fills every stored field of `w` with a value other than its first-start value, each inside its range.
    void fill_every_field(Workstation& w) const {
        sett& s = w.settings;
        s.app_folder = app();
        s.charge_rate = 2;
        s.language = 1;
        s.language_file = app() + "/languagefile.txt";
        s.decay_cutoff_flow = 0.025;
        s.decay_cutoff_time = 0.5;
        s.grid_colour = 5;
        s.tests_folder = (temp / "clinic" / "tests").string();
        s.calibrations_folder = (temp / "clinic" / "cal").string();
        s.reports_folder = (temp / "clinic" / "reports").string();
        s.interpretation = 1;
        s.spiro_mode = 100;
        s.interpretation_under18 = 1;
        s.show_three_best = 0;
        s.last_spirometer = "Spiro Nine";
        s.unit_type = 101;
        s.site_tag = "North";
        s.calibrated_date = "March 03, 2025, 10:11:12 AM";
        s.checked_date = "April 04, 2025, 01:02:03 PM";
        s.print_calibration = 0;
        s.candles = 1;
        s.tilt_3d = 1;
        s.show_vt = 1;
        s.fit_to_screen = 0;
        s.invert_colour = 1;
        s.monochrome = 1;
        s.grayscale = 1;
        s.auto_metafile = 1;
        s.report_id = 1;
        s.auto_button_press = 1;
        s.recalculate = 100;
        s.email = "clinic@example.org";
        s.doctor_first_name = "Ana";
        s.doctor_last_name = "M\xFCller";  // Windows-1252 u-umlaut
        s.reference = "NHANES III";
        s.second_reference = "Knudson";
        s.serial_date = 7;
        s.doctor = "Dr. A. M\xFCller";
        s.phone = "555-0100";
        s.operator_name = "Op\xE9rateur";
        s.room_temp = 25;
        s.humidity = 45;
        s.flow_temp = 33;
        s.pressure = 740;
        s.second_page = 1;
        s.fvc_adjust2 = 100;
        s.adjust_fvc = 90;
        s.adjust_fev05 = 91;
        s.adjust_fev1 = 92;
        s.adjust_fev3 = 93;
        s.adjust_fev6 = 94;
        s.adjust_fev1pct = 95;
        s.adjust_fev3pct = 96;
        s.adjust_fef25 = 97;
        s.adjust_fef50 = 98;
        s.adjust_fef75 = 99;
        s.adjust_fef2575 = 101;
        s.adjust_pefr = 102;
        s.adjust_pifr = 103;
        s.adjust_fif50 = 104;
        s.adjust_fivc = 105;
        s.adjust_fef7585 = 106;
        s.adjust_fev1_fev6 = 107;
        for (int i = 0; i < 18; ++i) {
            // The two patterns differ, so swapped flag arrays would show in the file. Import flags
            // alternate 0, 1, 0, 1, and edit flags run 1, 0, 0, 1, 0, 0.
            w.patients->import_flags[i] = i % 2;
            w.patients->edit_flags[i] = i % 3 == 0;
        }
        w.core->remember_positions = 1;
        w.testing->show_qc = 1;
        w.calibration->cal_strokes = 3;
        w.calibration->exp_use_extrapolation = 0;
        w.calibration->insp_use_extrapolation = 0;
        for (int i = 0; i < 16; ++i) {
            // Left runs 10 to 25 and top runs 40 to 55. Slot by slot, none of these values equals
            // the matching entry in kSlotDefaultLeft or kSlotDefaultTop.
            w.core->window_left[i] = 10 + i;
            w.core->window_top[i] = 40 + i;
        }
        w.core->colour_inverted = 1;
        for (const auto* folder : {&s.tests_folder, &s.calibrations_folder, &s.reports_folder}) {
            // The three clinic folders are created on disk, so they exist when the settings are
            // saved.
            std::filesystem::create_directories(*folder);
        }
    }

    // The bytes of a file saved from fill_every_field.
    std::vector<std::uint8_t> every_field_file() const {
        // A separate Workstation is used, so the fixture's ws stays unfilled. The save still
        // writes settings.spi in the same data folder that ws uses.
        auto w = fresh_workstation();
        fill_every_field(*w);
        // EXPECT_EQ does not stop the test if the save returns an error. In that case the bytes
        // read next are whatever file is on disk, or the read's own outcome if no file exists.
        EXPECT_EQ(save_settings(*w, SettingsEnvironment{}), std::nullopt);
        return file_bytes();
    }

    // Declared before ws, so ws is destroyed first while the temporary folder still exists.
    test::TempFolder temp;
    std::unique_ptr<Workstation> ws;
};

}  // namespace spiro::core::settings_test
