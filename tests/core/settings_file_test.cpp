// settings.spi as written: the first-start file byte for byte, files that load and save back unchanged,
// and the writer's rules for empty and long texts.
#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "calibration/calibration_state.h"
#include "core/byte_image.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/patients_state.h"
#include "settings_test_support.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::core::settings_test {
namespace {

// Keeps only the permission bits of st_mode, without the file-type bits, so the result compares
// directly with 0600 or 0700; a failed stat is reported as a test failure and the zeroed struct
// then gives 0.
mode_t mode_of(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// Lays a text out as the file does: a 4-byte length at length_at, then the bytes at text_at, with
// no terminator. This helper does not cut the text to its room, so callers pass texts that already
// fit, as the language file's substr(0, 10) does.
void put_text(ByteImage& image, const LaidOutText& field, const std::string& text) {
    image.put_int32(field.length_at, static_cast<std::int32_t>(text.size()));
    image.put_bytes(field.text_at, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The file a first start writes, from the layout table and the first-start values:
// pressure 760, room 22 °C, flow 32 °C, humidity 30 %, normal mode 101, grid colour 17 (sky blue) with its
// mark 112, report dates printed, fit to screen, three best tests, every adjust percentage 100, "ERS93" as
// both equation sets, the three folders under the data folder, and the language file of language 0
// (English.txt), of which only the first 10 characters fit. Empty texts are stored with length 0. Values no
// first-start rule sets are the record's start values: decay cutoffs 0.025 L/s and 1.0 s and `recalculate`
// 101 (the values the loader would give them), the extrapolation switch 1, every window slot at its default,
// all else 0.
std::vector<std::uint8_t> expected_first_start_file(const std::string& app) {
    // The whole settings file is 5000 bytes; any byte no put below touches stays 0, which is how
    // empty texts end up with length 0.
    ByteImage image(5000);
    put_text(image, kReferenceAt, "ERS93");
    // Only 10 characters of the language file path are kept: with an app folder of "/tmp/x",
    // "/tmp/x/English.txt" is stored as "/tmp/x/Eng".
    put_text(image, kLanguageFileAt, (app + "/English.txt").substr(0, 10));
    image.put_int32(340, 100);  // fvc_adjust2
    image.put_int32(350, 760);
    image.put_int32(360, 22);
    image.put_int32(370, 32);
    image.put_int32(390, 1);  // print_calibration
    // The 16 stored adjust percentages lie at the offsets adjust_at gives, each an int32.
    for (int i = 0; i < 16; ++i) image.put_int32(adjust_at(i), 100);
    image.put_int32(474, 100);  // unit_type metric
    image.put_int32(486, 101);  // spiro_mode normal
    image.put_int32(490, 100);  // adjust_fev1_fev6
    image.put_int32(560, 1);    // fit_to_screen
    put_text(image, kTestsFolderAt, app + "/tests");
    put_text(image, kCalibrationsFolderAt, app + "/calibrations");
    put_text(image, kReportsFolderAt, app + "/reports");
    // These three flags are single bytes, unlike the int32 fields above, so a wider write here
    // would run into the next flag.
    image.put_byte(3155, 1);    // show_three_best
    image.put_byte(3156, 101);  // recalculate
    image.put_byte(3210, 1);    // exp_use_extrapolation
    // Each window slot is two int32 values, left at slot_at(slot) and top 4 bytes after it.
    for (int slot = 0; slot < 16; ++slot) {
        image.put_int32(slot_at(slot), kSlotDefaultLeft[slot]);
        image.put_int32(slot_at(slot) + 4, kSlotDefaultTop[slot]);
    }
    // Humidity lies far from the other ambient values, which sit at 350 to 370.
    image.put_int32(3500, 30);
    put_text(image, kSecondReferenceAt, "ERS93");
    // The two decay cutoffs are 8-byte doubles at 4000 and 4010, so bytes 4008 and 4009 stay 0.
    image.put_double(4000, 0.025);
    image.put_double(4010, 1.0);
    image.put_int32(4050, 17);
    image.put_int32(4060, 112);
    return image.bytes();
}

using SettingsFileTest = SettingsFolderTest;

// With no settings file, load_settings writes the first-start file. first_difference gives "" when
// the bytes match, so any mismatch names where the files part.
TEST_F(SettingsFileTest, FirstStartWritesTheDefaultFileAndPrivateFolders) {
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);

    EXPECT_EQ(first_difference(file_bytes(), expected_first_start_file(app())), "");
    // The file is private to its owner (0600), and the data folder and its three subfolders are
    // 0700.
    EXPECT_EQ(mode_of(settings_path()), 0600u);
    EXPECT_EQ(mode_of(data_folder()), 0700u);
    for (const char* folder : {"tests", "calibrations", "reports"}) {
        EXPECT_EQ(mode_of(data_folder() / folder), 0700u) << folder;
    }

    // Saving turned the record's empty texts into their stand-ins; the file kept them empty.
    const sett& s = ws->settings;
    EXPECT_EQ(s.phone, " ");
    EXPECT_EQ(s.doctor, " ");
    EXPECT_EQ(s.operator_name, " ");
    EXPECT_EQ(s.email, " ");
    EXPECT_EQ(s.calibrated_date, "Default");
    EXPECT_EQ(s.checked_date, "Default");
    // The record keeps the whole language file path even though the file holds only its first 10
    // characters.
    EXPECT_EQ(s.language_file, app() + "/English.txt");
    EXPECT_EQ(s.tests_folder, app() + "/tests");
    EXPECT_EQ(s.app_folder, app());

    // The session takes the people and the ambient values.
    EXPECT_EQ(ws->session->doctor, " ");
    // Loading copies the ambient values into the session: 22 °C room, 30 % humidity, 760 pressure
    // and 32 °C flow temperature.
    EXPECT_EQ(ws->session->practice_phone, " ");
    EXPECT_EQ(ws->session->room_temp, 22);
    EXPECT_EQ(ws->session->humidity, 30);
    EXPECT_EQ(ws->session->pressure, 760);
    EXPECT_EQ(ws->session->flow_temp, 32);
}

// A tests folder set before the first load that already exists is kept; only folders not set that
// way get the defaults under the data folder, as the reports folder does here.
TEST_F(SettingsFileTest, FirstStartKeepsAFolderThatExists) {
    const auto own_tests = temp / "own-tests";
    std::filesystem::create_directories(own_tests);
    ws->settings->tests_folder = own_tests.string();
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(ws->settings->tests_folder, own_tests.string());
    EXPECT_EQ(ws->settings->reports_folder, app() + "/reports");
}

// A second run loading the first-start file must write back exactly the same bytes, so loading
// adds nothing that was absent at first start.
TEST_F(SettingsFileTest, FirstStartFileLoadsAndSavesBackUnchanged) {
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    const auto first = file_bytes();

    auto next_run = fresh_workstation();
    ASSERT_EQ(load_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(first_difference(file_bytes(), first), "") << "written back at load";
}

TEST_F(SettingsFileTest, FileSavedAtShutDownLoadsAndSavesBackUnchanged) {
    // First run: start, then shut down (which stores the stand-ins of the empty texts).
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    const auto shut_down = file_bytes();
    EXPECT_EQ(bytes_at(shut_down, 320, 1), " ");  // phone
    EXPECT_EQ(bytes_at(shut_down, 240, 7), "Default");

    auto next_run = fresh_workstation();
    ASSERT_EQ(load_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(first_difference(file_bytes(), shut_down), "") << "written back at load";
    ASSERT_EQ(save_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(first_difference(file_bytes(), shut_down), "") << "saved at shut-down";
}

// A load's write-back and a save that would write the bytes the file holds write nothing: the file stays the
// same file (a write replaces it by a new one), so a full disk cannot fail them. A changed field is written.
TEST_F(SettingsFileTest, ASaveThatChangesNothingLeavesTheFileAlone) {
    // The inode shows whether the file was replaced: a write publishes a new file, so an unchanged
    // inode means nothing was written.
    const auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(settings_path().c_str(), &st), 0);
        return st.st_ino;
    };
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    const ino_t written = inode();
    const auto bytes = file_bytes();

    auto next_run = fresh_workstation();
    ASSERT_EQ(load_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(inode(), written) << "written back at load";
    ASSERT_EQ(save_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(inode(), written) << "saved unchanged";

    // One changed text is enough to make the save write a new file with different bytes.
    next_run->settings->doctor = "Dr Smith";
    ASSERT_EQ(save_settings(*next_run, SettingsEnvironment{}), std::nullopt);
    EXPECT_NE(inode(), written);
    EXPECT_NE(first_difference(file_bytes(), bytes), "");
}

// every_field_file gives a 5000-byte settings file in which every field holds a value that differs
// from its start value, so a field read from or written to the wrong place shows up.
TEST_F(SettingsFileTest, EveryFieldLoadsBackAsSavedAndTheFileSavesBackUnchanged) {
    const auto saved = every_field_file();
    ASSERT_EQ(saved.size(), 5000u);

    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(first_difference(file_bytes(), saved), "") << "written back at load";

    auto expected = fresh_workstation();
    fill_every_field(*expected);
    const sett& e = expected->settings;
    const sett& s = ws->settings;
    EXPECT_EQ(s.charge_rate, e.charge_rate);
    EXPECT_EQ(s.language, e.language);
    EXPECT_EQ(s.language_file, e.language_file);
    EXPECT_EQ(s.decay_cutoff_flow, e.decay_cutoff_flow);
    EXPECT_EQ(s.decay_cutoff_time, e.decay_cutoff_time);
    EXPECT_EQ(s.grid_colour, e.grid_colour);
    EXPECT_EQ(s.tests_folder, e.tests_folder);
    EXPECT_EQ(s.calibrations_folder, e.calibrations_folder);
    EXPECT_EQ(s.reports_folder, e.reports_folder);
    EXPECT_EQ(s.interpretation, e.interpretation);
    EXPECT_EQ(s.spiro_mode, e.spiro_mode);
    EXPECT_EQ(s.interpretation_under18, e.interpretation_under18);
    EXPECT_EQ(s.show_three_best, e.show_three_best);
    EXPECT_EQ(s.last_spirometer, e.last_spirometer);
    EXPECT_EQ(s.unit_type, e.unit_type);
    EXPECT_EQ(s.site_tag, e.site_tag);
    EXPECT_EQ(s.calibrated_date, e.calibrated_date);
    EXPECT_EQ(s.checked_date, e.checked_date);
    EXPECT_EQ(s.print_calibration, e.print_calibration);
    EXPECT_EQ(s.candles, e.candles);
    EXPECT_EQ(s.tilt_3d, e.tilt_3d);
    EXPECT_EQ(s.show_vt, e.show_vt);
    EXPECT_EQ(s.fit_to_screen, e.fit_to_screen);
    EXPECT_EQ(s.invert_colour, e.invert_colour);
    EXPECT_EQ(s.monochrome, e.monochrome);
    EXPECT_EQ(s.grayscale, e.grayscale);
    EXPECT_EQ(s.auto_metafile, e.auto_metafile);
    EXPECT_EQ(s.report_id, e.report_id);
    EXPECT_EQ(s.auto_button_press, e.auto_button_press);
    EXPECT_EQ(s.recalculate, e.recalculate);
    EXPECT_EQ(s.email, e.email);
    EXPECT_EQ(s.doctor_first_name, e.doctor_first_name);
    EXPECT_EQ(s.doctor_last_name, e.doctor_last_name);
    EXPECT_EQ(s.reference, e.reference);
    EXPECT_EQ(s.second_reference, e.second_reference);
    EXPECT_EQ(s.serial_date, e.serial_date);
    EXPECT_EQ(s.doctor, e.doctor);
    EXPECT_EQ(s.phone, e.phone);
    EXPECT_EQ(s.operator_name, e.operator_name);
    EXPECT_EQ(s.room_temp, e.room_temp);
    EXPECT_EQ(s.humidity, e.humidity);
    EXPECT_EQ(s.flow_temp, e.flow_temp);
    EXPECT_EQ(s.pressure, e.pressure);
    EXPECT_EQ(s.second_page, e.second_page);
    // fvc_adjust2 is checked against 100, not against the filled record, because the loaded record
    // holds 100 here whatever was filled in.
    EXPECT_EQ(s.fvc_adjust2, 100);
    for (auto field : kStoredAdjustPercentages) EXPECT_EQ(s.*field, e.*field);
    EXPECT_EQ(s.adjust_fev1_fev6, e.adjust_fev1_fev6);
    EXPECT_EQ(ws->patients->import_flags, expected->patients->import_flags);
    EXPECT_EQ(ws->patients->edit_flags, expected->patients->edit_flags);
    // These fields are checked against fixed values rather than the filled record, because they
    // live in other parts of the workstation and are read from the file alone.
    EXPECT_EQ(ws->core->remember_positions, 1);
    EXPECT_EQ(ws->testing->show_qc, 1);
    EXPECT_EQ(ws->calibration->cal_strokes, 3);
    EXPECT_EQ(ws->calibration->exp_use_extrapolation, 0);
    EXPECT_EQ(ws->calibration->insp_use_extrapolation, 0);
    EXPECT_EQ(ws->core->window_left, expected->core->window_left);
    EXPECT_EQ(ws->core->window_top, expected->core->window_top);
    EXPECT_EQ(ws->core->colour_inverted, 1);

    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(first_difference(file_bytes(), saved), "") << "saved at shut-down";
}

TEST_F(SettingsFileTest, EveryFieldLiesAtItsOffset) {
    const auto f = every_field_file();
    // memcpy reads the 4 bytes whatever their alignment, in host byte order; the length checks
    // further down, such as "\x0B\0\0\0" for 11, show that the file's low byte comes first.
    auto int32_at = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, f.data() + at, 4);
        return v;
    };
    // Reads a text through its own length slot, so a wrong stored length shows as a wrong text.
    auto text_of = [&](const LaidOutText& t) { return bytes_at(f, t.text_at, int32_at(t.length_at)); };

    // The language number is stored twice, as a byte at 20 and again at 380.
    EXPECT_EQ(f[20], 1);   // language
    EXPECT_EQ(f[380], 1);  // language again
    EXPECT_EQ(text_of(kDoctorAt), "Dr. A. M\xFCller");
    EXPECT_EQ(text_of(kOperatorAt), "Op\xE9rateur");
    EXPECT_EQ(text_of(kCalibratedDateAt), "March 03, 2025, 10:11:12 AM");
    EXPECT_EQ(text_of(kReferenceAt), "NHANES III");
    EXPECT_EQ(text_of(kSiteTagAt), "North");
    EXPECT_EQ(text_of(kPhoneAt), "555-0100");
    EXPECT_EQ(text_of(kCheckedDateAt), "April 04, 2025, 01:02:03 PM");
    // As in the first-start file, the language file path is cut to its first 10 characters.
    EXPECT_EQ(text_of(kLanguageFileAt), (app() + "/languagefile.txt").substr(0, 10));
    EXPECT_EQ(text_of(kTestsFolderAt), (temp / "clinic" / "tests").string());
    EXPECT_EQ(text_of(kCalibrationsFolderAt), (temp / "clinic" / "cal").string());
    EXPECT_EQ(text_of(kReportsFolderAt), (temp / "clinic" / "reports").string());
    EXPECT_EQ(text_of(kSecondReferenceAt), "Knudson");
    EXPECT_EQ(text_of(kEmailAt), "clinic@example.org");
    EXPECT_EQ(text_of(kDoctorFirstNameAt), "Ana");
    EXPECT_EQ(text_of(kDoctorLastNameAt), "M\xFCller");
    EXPECT_EQ(text_of(kLastSpirometerAt), "Spiro Nine");

    EXPECT_EQ(int32_at(340), 100);
    EXPECT_EQ(int32_at(350), 740);
    EXPECT_EQ(int32_at(360), 25);
    EXPECT_EQ(int32_at(370), 33);
    EXPECT_EQ(int32_at(390), 0);
    EXPECT_EQ(f[399], 1);
    // adjust_fvc .. adjust_fef7585 were set to 90..99, 101..106.
    const std::int32_t adjusts[16] = {90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 101, 102, 103, 104, 105, 106};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(int32_at(adjust_at(i)), adjusts[i]) << i;
    EXPECT_EQ(int32_at(474), 101);
    EXPECT_EQ(int32_at(478), 1);
    EXPECT_EQ(int32_at(482), 1);
    EXPECT_EQ(int32_at(486), 100);
    EXPECT_EQ(int32_at(490), 107);
    EXPECT_EQ(int32_at(550), 1);
    EXPECT_EQ(int32_at(560), 0);
    EXPECT_EQ(int32_at(570), 1);
    EXPECT_EQ(int32_at(580), 1);
    for (int i = 0; i < 18; ++i) {
        // The 18 bytes from 3000 alternate 0 and 1, and those from 3100 are 1 at every third
        // index, so a shift by one byte breaks the pattern.
        EXPECT_EQ(f[3000 + i], i % 2) << i;
        EXPECT_EQ(f[3100 + i], i % 3 == 0) << i;
    }
    // Bytes 3150 to 3156 are single-byte flags; 3155 (show_three_best) is 0 here and 3156 holds
    // recalculate 100 (0x64).
    EXPECT_EQ(bytes_at(f, 3150, 7), std::string("\x01\x01\x01\x01\x01\x00\x64", 7));  // ..., recalculate 100
    EXPECT_EQ(f[3200], 1);
    EXPECT_EQ(f[3201], 1);
    EXPECT_EQ(f[3202], 3);
    EXPECT_EQ(f[3210], 0);
    EXPECT_EQ(f[3220], 1);
    EXPECT_EQ(f[3230], 2);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(int32_at(slot_at(slot)), 10 + slot) << slot;
        EXPECT_EQ(int32_at(slot_at(slot) + 4), 40 + slot) << slot;
    }
    // The two int32 values between the two slot groups stay 0.
    EXPECT_EQ(int32_at(3372), 0);  // unused between the two slot groups
    EXPECT_EQ(int32_at(3376), 0);
    EXPECT_EQ(int32_at(3500), 45);
    double flow, time;
    std::memcpy(&flow, f.data() + 4000, 8);
    std::memcpy(&time, f.data() + 4010, 8);
    // Exact equality holds for the doubles because their 8 bytes are copied unchanged, not
    // computed.
    EXPECT_EQ(flow, 0.025);
    EXPECT_EQ(time, 0.5);
    EXPECT_EQ(int32_at(4050), 5);
    EXPECT_EQ(int32_at(4060), 112);
    EXPECT_EQ(f[4900], 7);
}

TEST_F(SettingsFileTest, EmptyTextsAreStoredEmptyAndTheRecordTakesTheirStandIns) {
    ws->settings->app_folder = app();
    ws->texts->txt_default = "Standard";  // as a language file may have made it
    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    const auto f = file_bytes();
    for (const auto& text : kAllTexts) {
        EXPECT_EQ(bytes_at(f, text.length_at, 4), std::string(4, '\0')) << text.name;
        EXPECT_EQ(f[text.text_at], 0) << text.name;
    }
    const sett& s = ws->settings;
    EXPECT_EQ(s.reference, "ERS93");
    EXPECT_EQ(s.second_reference, "ERS93");
    EXPECT_EQ(s.calibrated_date, "Standard");  // the text table's txt_default
    EXPECT_EQ(s.checked_date, "Standard");
    EXPECT_EQ(s.language_file, app() + "/English.txt");
    for (const auto* text :
         {&s.phone, &s.doctor, &s.operator_name, &s.email, &s.doctor_first_name, &s.doctor_last_name}) {
        EXPECT_EQ(*text, " ");
    }
    EXPECT_EQ(s.site_tag, "");  // not among the texts that get a stand-in
}

// A text longer than its room is cut to it: only its own room and length slot differ from the file saved
// with the text empty, so no later field is overwritten.
TEST_F(SettingsFileTest, LongTextsAreCutToTheirRoom) {
    // Each case pairs a text's layout with the record field it is written from, so the same loop
    // checks every laid-out text.
    struct Case {
        LaidOutText at;
        std::string sett::*field;
    };
    const Case cases[] = {
        {kCheckedDateAt, &sett::checked_date},
        {kLanguageFileAt, &sett::language_file},
        {kPhoneAt, &sett::phone},
        {kDoctorAt, &sett::doctor},
        {kOperatorAt, &sett::operator_name},
        {kReferenceAt, &sett::reference},
        {kCalibratedDateAt, &sett::calibrated_date},
        {kSiteTagAt, &sett::site_tag},
        {kTestsFolderAt, &sett::tests_folder},
        {kCalibrationsFolderAt, &sett::calibrations_folder},
        {kReportsFolderAt, &sett::reports_folder},
        {kSecondReferenceAt, &sett::second_reference},
        {kEmailAt, &sett::email},
        {kDoctorFirstNameAt, &sett::doctor_first_name},
        {kDoctorLastNameAt, &sett::doctor_last_name},
        {kLastSpirometerAt, &sett::last_spirometer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.name);
        // Every field holds something, so an overrun into a later field would show.
        auto base = fresh_workstation();
        // The base file fills every field but leaves this one empty, so it differs from the
        // long-text file only where this text is stored.
        fill_every_field(*base);
        (*base->settings).*c.field = "";
        ASSERT_EQ(save_settings(*base, SettingsEnvironment{}), std::nullopt);
        const auto without = file_bytes();

        auto w = fresh_workstation();
        fill_every_field(*w);
        // Up to 99 characters for the last spirometer (longer names are not stored at all).
        const std::size_t length = c.at.room + (c.field == &sett::last_spirometer ? 29 : 45);
        std::string long_text(length, 'x');
        // The letters cycle from a to z, so a cut at the wrong position would show as a different
        // character.
        for (std::size_t i = 0; i < length; ++i) long_text[i] = static_cast<char>('a' + i % 26);
        (*w->settings).*c.field = long_text;
        ASSERT_EQ(save_settings(*w, SettingsEnvironment{}), std::nullopt);
        const auto with = file_bytes();

        std::int32_t stored_length;
        std::memcpy(&stored_length, with.data() + c.at.length_at, 4);
        // The stored length is the room, not the text's own length, so a reader never reads beyond
        // the room.
        EXPECT_EQ(stored_length, static_cast<std::int32_t>(c.at.room));
        EXPECT_EQ(bytes_at(with, c.at.text_at, c.at.room), long_text.substr(0, c.at.room));
        // Every byte outside the text's room and its 4-byte length slot must match the base file;
        // the loop stops at the first stray change so one overrun is reported once.
        for (std::size_t i = 0; i < with.size(); ++i) {
            const bool own_bytes = (i >= c.at.text_at && i < c.at.text_at + c.at.room) ||
                                   (i >= c.at.length_at && i < c.at.length_at + 4);
            if (!own_bytes && with[i] != without[i]) {
                ADD_FAILURE() << "byte " << i << " changed";
                break;
            }
        }
    }
}

// With a device present, the device name is stored as the last spirometer, while the record keeps
// its own earlier name.
TEST_F(SettingsFileTest, AnAttachedSpirometerIsStoredAsTheLastOneWhileTheRecordKeepsTheEarlierName) {
    fill_every_field(*ws);
    SettingsEnvironment env;
    env.device_present = 1;
    env.device_name_text = "Brevix Mini";
    ASSERT_EQ(save_settings(*ws, env), std::nullopt);
    auto f = file_bytes();
    // 0x0B is 11, the length of the 11-character name stored at 4930.
    EXPECT_EQ(bytes_at(f, 4920, 4), std::string("\x0B\0\0\0", 4));
    EXPECT_EQ(bytes_at(f, 4930, 11), "Brevix Mini");
    EXPECT_EQ(ws->settings->last_spirometer, "Spiro Nine");

    // A name of 100 characters or more is stored as its length alone.
    env.device_name_text = std::string(120, 'n');
    ASSERT_EQ(save_settings(*ws, env), std::nullopt);
    f = file_bytes();
    // 120 is 0x78. The name's 70-byte room stays all zero, because a name of 100 characters or
    // more is stored as its length only.
    EXPECT_EQ(bytes_at(f, 4920, 4), std::string("\x78\0\0\0", 4));  // 120
    EXPECT_EQ(bytes_at(f, 4930, 70), std::string(70, '\0'));
}

TEST_F(SettingsFileTest, CalibrationStrokesAreStoredAsTheirLowByte) {
    // 300 is 0x12C, so only its low byte 0x2C (44) fits the one-byte field at 3202.
    ws->calibration->cal_strokes = 300;  // 0x12C
    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(file_bytes()[3202], 0x2C);
}

TEST_F(SettingsFileTest, AFailedWriteIsReported) {
    // A regular file stands where the data folder's parent should be, so the data folder cannot be
    // created, and the error names that path.
    test::write_file_bytes(temp / "not-a-folder", {1});
    ws->core->data_folder = temp / "not-a-folder" / "data";
    const auto error = save_settings(*ws, SettingsEnvironment{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("not-a-folder"), std::string::npos);
}

}  // namespace
}  // namespace spiro::core::settings_test
