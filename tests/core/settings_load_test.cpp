// Loading settings.spi: the range checks, the older layout, damaged and hostile files, and what loading hands
// to the session.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "settings_test_support.h"
#include "support/file_faults.h"
#include "workstation/lifecycle.h"
#include "workstation/workstation.h"

namespace spiro::core::settings_test {
namespace {

void put_int32(std::vector<std::uint8_t>& f, std::size_t at, std::int32_t value) {
    std::memcpy(&f[at], &value, 4);
}
void put_double(std::vector<std::uint8_t>& f, std::size_t at, double value) {
    std::memcpy(&f[at], &value, 8);
}
std::int32_t int32_at(const std::vector<std::uint8_t>& f, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &f[at], 4);
    return v;
}

class SettingsLoadTest : public SettingsFolderTest {
  protected:
    // The pressure a fresh Workstation loads from the data folder's settings.spi.
    std::int32_t fresh_loaded_pressure() const {
        auto w = fresh_workstation();
        EXPECT_EQ(load_settings(*w, SettingsEnvironment{}), std::nullopt);
        return w->settings->pressure;
    }

    // Writes the every-field file changed by `patch`, loads it into a fresh Workstation (prepared by
    // `before`) and returns that Workstation.
    std::unique_ptr<Workstation> load_patched(const std::function<void(std::vector<std::uint8_t>&)>& patch,
                                              const SettingsEnvironment& env = {},
                                              const std::function<void(Workstation&)>& before = {}) {
        auto bytes = every_field_file();
        patch(bytes);
        write_settings(bytes);
        auto w = fresh_workstation();
        if (before) before(*w);
        EXPECT_EQ(load_settings(*w, env), std::nullopt);
        return w;
    }
};

TEST_F(SettingsLoadTest, OutOfRangeNumbersLoadAsTheirDefaults) {
    struct Case {
        const char* name;
        std::size_t at;
        std::int32_t stored;
        std::int32_t loaded;
        std::int32_t sett::*field;
    };
    const Case cases[] = {
        {"pressure", 350, 100, 759, &sett::pressure},
        {"pressure", 350, 149, 759, &sett::pressure},
        {"pressure", 350, 150, 150, &sett::pressure},
        {"pressure", 350, 2000, 2000, &sett::pressure},
        {"pressure", 350, 2001, 759, &sett::pressure},
        {"room_temp", 360, -11, 22, &sett::room_temp},
        {"room_temp", 360, -10, -10, &sett::room_temp},
        {"room_temp", 360, 60, 60, &sett::room_temp},
        {"room_temp", 360, 61, 22, &sett::room_temp},
        {"humidity", 3500, -1, 50, &sett::humidity},
        {"humidity", 3500, 0, 0, &sett::humidity},
        {"humidity", 3500, 100, 100, &sett::humidity},
        {"humidity", 3500, 101, 50, &sett::humidity},
        {"unit_type", 474, 99, 100, &sett::unit_type},
        {"unit_type", 474, 101, 101, &sett::unit_type},
        {"unit_type", 474, 102, 100, &sett::unit_type},
        {"interpretation", 478, -1, 0, &sett::interpretation},
        {"interpretation", 478, 2, 0, &sett::interpretation},
        {"interpretation_under18", 482, 2, 0, &sett::interpretation_under18},
        {"interpretation_under18", 482, 1, 1, &sett::interpretation_under18},
        {"spiro_mode", 486, 100, 100, &sett::spiro_mode},
        {"spiro_mode", 486, 102, 102, &sett::spiro_mode},
        {"spiro_mode", 486, 103, 101, &sett::spiro_mode},
        {"spiro_mode", 486, 99, 101, &sett::spiro_mode},
        {"spiro_mode", 486, 1, 101, &sett::spiro_mode},
        {"spiro_mode", 486, 0, 101, &sett::spiro_mode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " stored as " + std::to_string(c.stored));
        const auto w = load_patched([&](auto& f) { put_int32(f, c.at, c.stored); });
        EXPECT_EQ((*w->settings).*c.field, c.loaded);
    }
}

TEST_F(SettingsLoadTest, GridColourNeedsItsMarkAndAnUnusableModeResetsIt) {
    // The every-field file stores grid colour 5 with the mark 112 and mode 100.
    EXPECT_EQ(load_patched([](auto&) {})->settings->grid_colour, 5);
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 4060, 111); })->settings->grid_colour, 14);
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 486, 1); })->settings->grid_colour, 17);
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 486, 102); })->settings->grid_colour, 5);
}

TEST_F(SettingsLoadTest, RecalculateOutside100To102LoadsAs101) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {99, 101}, {100, 100}, {102, 102}, {103, 101}, {0, 101}};
    for (const auto& [stored, loaded] : cases) {
        SCOPED_TRACE(static_cast<int>(stored));
        EXPECT_EQ(load_patched([&, stored = stored](auto& f) { f[3156] = stored; })->settings->recalculate,
                  loaded);
    }
}

TEST_F(SettingsLoadTest, DecayCutoffsEndInTheirRanges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The flow cutoff always ends as 0.025 (any value below 0.1 becomes 0.025, any other is above 0.04).
    for (double stored : {0.03, 0.5, 0.0, 0.2, 0.3, -1.0, nan, inf}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(load_patched([&](auto& f) { put_double(f, 4000, stored); })->settings->decay_cutoff_flow,
                  0.025);
    }
    // The time cutoff keeps 0.1..1.0; anything else becomes 1.0.
    const std::pair<double, double> times[] = {{0.5, 0.5}, {0.1, 0.1},  {1.0, 1.0}, {2.0, 1.0},
                                               {0.0, 1.0}, {0.05, 1.0}, {nan, 1.0}, {-inf, 1.0}};
    for (const auto& [stored, loaded] : times) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(load_patched([&, stored = stored](auto& f) {
                      put_double(f, 4010, stored);
                  })->settings->decay_cutoff_time,
                  loaded);
    }
}

// fvc_adjust2 and the seventeen adjust percentages: outside 20..180 the record uses 100, while the file
// written back keeps the stored value; fvc_adjust2 is 100 after every load.
TEST_F(SettingsLoadTest, AdjustPercentagesOutside20To180AreUsedAs100ButWrittenBackAsStored) {
    struct Field {
        std::size_t at;
        std::int32_t sett::*field;
    };
    std::vector<Field> fields = {{340, &sett::fvc_adjust2}, {490, &sett::adjust_fev1_fev6}};
    for (int i = 0; i < 16; ++i) fields.push_back({adjust_at(i), kStoredAdjustPercentages[i]});

    const std::pair<std::int32_t, std::int32_t> values[] = {
        {10, 100}, {19, 100}, {20, 20}, {180, 180}, {181, 100}};
    for (const auto& f : fields) {
        for (const auto& [stored, used] : values) {
            SCOPED_TRACE("offset " + std::to_string(f.at) + " stored as " + std::to_string(stored));
            const auto w =
                load_patched([&, stored = stored](auto& bytes) { put_int32(bytes, f.at, stored); });
            EXPECT_EQ((*w->settings).*f.field, f.at == 340 ? 100 : used);
            EXPECT_EQ(int32_at(file_bytes(), f.at), stored);
        }
    }
}

TEST_F(SettingsLoadTest, RememberedWindowPositionsAreCorrected) {
    struct Case {
        int slot;
        std::int32_t left, top;
        std::int32_t loaded_left, loaded_top;
    };
    const Case cases[] = {
        {4, 0, 0, 280, 303},                             // both below 1: the slot's default
        {4, -5, 40, 0, 40},                              // a negative left goes to the screen edge
        {4, 40, -5, 40, 0},       {5, -5, 40, 246, 40},  // slot 5 takes its default instead
        {5, 40, -5, 40, 177},     {5, 0, 0, 246, 177},  {12, 0, 5, 0, 5},  // only one below 1: kept
        {9, 7, 8, 7, 8},                                                   // first slot of the second group
        {15, 640, 480, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        const auto w = load_patched([&](auto& f) {
            put_int32(f, slot_at(c.slot), c.left);
            put_int32(f, slot_at(c.slot) + 4, c.top);
        });
        EXPECT_EQ(w->core->window_left[c.slot], c.loaded_left);
        EXPECT_EQ(w->core->window_top[c.slot], c.loaded_top);
    }

    // Not remembering: every slot gets its default, whatever the file holds.
    const auto w = load_patched([](auto& f) { f[3200] = 0; });
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(w->core->window_left[slot], kSlotDefaultLeft[slot]) << slot;
        EXPECT_EQ(w->core->window_top[slot], kSlotDefaultTop[slot]) << slot;
    }
}

TEST_F(SettingsLoadTest, SecondReferenceIsReadOnlyWithALengthOf2To99) {
    const std::pair<std::int32_t, std::string> cases[] = {{0, "ECCS"},   {1, "ECCS"}, {-1, "ECCS"},
                                                          {100, "ECCS"}, {2, "Kn"},   {7, "Knudson"}};
    for (const auto& [length, loaded] : cases) {
        SCOPED_TRACE(length);
        EXPECT_EQ(load_patched([&, length = length](auto& f) {
                      put_int32(f, 3600, length);
                  })->settings->second_reference,
                  loaded);
    }
    // 99 characters fit the room of 380.
    const auto w = load_patched([](auto& f) {
        put_int32(f, 3600, 99);
        std::memset(&f[3620], 'r', 99);
    });
    EXPECT_EQ(w->settings->second_reference, std::string(99, 'r'));
}

TEST_F(SettingsLoadTest, LastSpirometerIsReadOnlyWithALengthBelow100) {
    auto earlier = [](Workstation& w) { w.settings->last_spirometer = "Earlier"; };
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 4920, 100); }, {}, earlier)->settings->last_spirometer,
              "Earlier");
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 4920, 5); }, {}, earlier)->settings->last_spirometer,
              "Spiro");
    // 99 is accepted and then clamped to the room of 70, the end of the file.
    const auto w = load_patched([](auto& f) {
        put_int32(f, 4920, 99);
        std::memset(&f[4930], 's', 70);
    });
    EXPECT_EQ(w->settings->last_spirometer, std::string(70, 's'));
}

TEST_F(SettingsLoadTest, ColourSchemeFollowsInvertColourZeroOrOne) {
    auto light = [](Workstation& w) { w.core->colour_inverted = 1; };
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 580, 0); }, {}, light)->core->colour_inverted, 0);
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 580, 1); })->core->colour_inverted, 1);
    EXPECT_EQ(load_patched([](auto& f) { put_int32(f, 580, 2); }, {}, light)->core->colour_inverted, 1);
}

TEST_F(SettingsLoadTest, OneStoredByteSetsBothExtrapolationSwitches) {
    auto w = load_patched([](auto& f) { f[3210] = 1; }, {},
                          [](Workstation& x) { x.calibration->insp_use_extrapolation = 0; });
    EXPECT_EQ(w->calibration->exp_use_extrapolation, 1);
    EXPECT_EQ(w->calibration->insp_use_extrapolation, 1);
    w = load_patched([](auto& f) { f[3210] = 0; });
    EXPECT_EQ(w->calibration->insp_use_extrapolation, 0);
    EXPECT_EQ(load_patched([](auto& f) { f[3202] = 250; })->calibration->cal_strokes, 250);  // zero-extended
}

TEST_F(SettingsLoadTest, RoomTemperatureOfHardwareVersion4ComesFromTheDevice) {
    // The file holds 25 °C.
    struct Case {
        std::int32_t hardware_version, device_temperature, in_memory, loaded;
    };
    const Case cases[] = {
        {3, 30, 0, 25},                                   // older devices: the file
        {4, 30, 0, 30},                                   // the device's reading when it is 1..54
        {4, 1, 0, 1},    {4, 54, 0, 54},  {4, 0, 0, 25},  // otherwise the file
        {4, 55, 0, 25},  {5, 30, 33, 33},                 // later hardware: the value in memory stays
        {5, 30, 70, 22},                                  // ... and is still range-checked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.hardware_version) + ", device " +
                     std::to_string(c.device_temperature));
        SettingsEnvironment env;
        env.hardware_version = c.hardware_version;
        env.temperature_c = c.device_temperature;
        const auto w =
            load_patched([](auto&) {}, env, [&](Workstation& x) { x.settings->room_temp = c.in_memory; });
        EXPECT_EQ(w->settings->room_temp, c.loaded);
    }
}

TEST_F(SettingsLoadTest, OlderLayoutPutsReportsAndCalibrationsUnderTheDataFolder) {
    const auto own_tests = (temp / "clinic" / "tests").string();
    for (const std::size_t size : {2000u, 3000u}) {
        SCOPED_TRACE(size);
        auto bytes = every_field_file();
        bytes.resize(size);
        write_settings(bytes);
        std::filesystem::remove_all(temp / "clinic");
        auto w = fresh_workstation();
        ASSERT_EQ(load_settings(*w, SettingsEnvironment{}), std::nullopt);
        const sett& s = w->settings;
        EXPECT_EQ(s.tests_folder, own_tests);
        EXPECT_TRUE(std::filesystem::is_directory(own_tests));  // created when missing
        EXPECT_EQ(s.calibrations_folder, app() + "/calibrations");
        EXPECT_EQ(s.reports_folder, app() + "/reports");
        EXPECT_TRUE(std::filesystem::is_directory(app() + "/calibrations"));
        EXPECT_TRUE(std::filesystem::is_directory(app() + "/reports"));
        // What lies before the end is read; what lies beyond it takes its first-start value.
        EXPECT_EQ(s.pressure, 740);
        EXPECT_EQ(s.reference, "NHANES III");
        EXPECT_EQ(s.humidity, 30);
        EXPECT_EQ(s.decay_cutoff_time, 1.0);
        EXPECT_EQ(s.grid_colour, 14);  // no valid-mark in the file
        EXPECT_EQ(s.recalculate, 101);
        EXPECT_EQ(s.show_three_best, 1);
        EXPECT_EQ(s.second_reference, "ECCS");
        EXPECT_EQ(s.email, " ");  // read as empty, then saved back with its stand-in in the record
        EXPECT_EQ(w->core->remember_positions, 0);
        EXPECT_EQ(w->core->window_left[4], 280);
        EXPECT_EQ(w->calibration->exp_use_extrapolation, 1);
        EXPECT_EQ(file_bytes().size(), 5000u);
    }

    // One byte more is the current layout: the stored folders stay.
    auto bytes = every_field_file();
    bytes.resize(3001);
    write_settings(bytes);
    auto w = fresh_workstation();
    ASSERT_EQ(load_settings(*w, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(w->settings->reports_folder, (temp / "clinic" / "reports").string());
    EXPECT_EQ(w->settings->calibrations_folder, (temp / "clinic" / "cal").string());
}

TEST_F(SettingsLoadTest, OlderLayoutWithoutATestsFolderUsesTheDataFolders) {
    auto bytes = every_field_file();
    bytes.resize(2000);
    put_int32(bytes, 600, 0);
    write_settings(bytes);
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(ws->settings->tests_folder, app() + "/tests");
    EXPECT_TRUE(std::filesystem::is_directory(app() + "/tests"));
}

TEST_F(SettingsLoadTest, AFolderWithAStoredLengthBelow2BecomesItsDataFolder) {
    const auto w = load_patched([](auto& f) {
        put_int32(f, 600, 1);
        put_int32(f, 1400, -1);
        put_int32(f, 1800, 0);
    });
    EXPECT_EQ(w->settings->tests_folder, app() + "/tests");
    EXPECT_EQ(w->settings->calibrations_folder, app() + "/calibrations");
    EXPECT_EQ(w->settings->reports_folder, app() + "/reports");
    for (const char* folder : {"tests", "calibrations", "reports"}) {
        EXPECT_TRUE(std::filesystem::is_directory(data_folder() / folder)) << folder;
    }
}

// Damaged and hostile files load without reading outside the file (run under the sanitizers) and end with
// the first-start values where a value cannot be read.
TEST_F(SettingsLoadTest, AnEmptyFileGivesTheFirstStartValues) {
    write_settings({});
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    const sett& s = ws->settings;
    EXPECT_EQ(s.pressure, 760);
    EXPECT_EQ(s.room_temp, 22);
    EXPECT_EQ(s.flow_temp, 32);
    EXPECT_EQ(s.humidity, 30);
    EXPECT_EQ(s.spiro_mode, 101);
    EXPECT_EQ(s.unit_type, 100);
    EXPECT_EQ(s.print_calibration, 1);
    EXPECT_EQ(s.fit_to_screen, 1);
    EXPECT_EQ(s.show_three_best, 1);
    EXPECT_EQ(s.recalculate, 101);
    EXPECT_EQ(s.fvc_adjust2, 100);
    for (auto field : kStoredAdjustPercentages) EXPECT_EQ(s.*field, 100);
    EXPECT_EQ(s.adjust_fev1_fev6, 100);
    EXPECT_EQ(s.decay_cutoff_flow, 0.025);
    EXPECT_EQ(s.decay_cutoff_time, 1.0);
    EXPECT_EQ(s.reference, "ERS93");
    EXPECT_EQ(s.second_reference, "ECCS");
    EXPECT_EQ(s.tests_folder, app() + "/tests");
    EXPECT_EQ(s.reports_folder, app() + "/reports");
    EXPECT_EQ(ws->calibration->exp_use_extrapolation, 1);
    EXPECT_EQ(file_bytes().size(), 5000u);
}

TEST_F(SettingsLoadTest, AFileOf4999BytesClampsTheLastText) {
    auto bytes = every_field_file();
    put_int32(bytes, 4920, 70);
    std::memset(&bytes[4930], 's', 70);
    bytes.resize(4999);
    write_settings(bytes);
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(ws->settings->last_spirometer, std::string(69, 's'));
    EXPECT_EQ(ws->settings->doctor, "Dr. A. M\xFCller");
}

TEST_F(SettingsLoadTest, AFileOf6000BytesLoadsItsFieldsAndIsWrittenBackAt5000) {
    auto bytes = every_field_file();
    const auto saved = bytes;
    bytes.resize(6000, 0xEE);
    write_settings(bytes);
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(ws->settings->doctor, "Dr. A. M\xFCller");
    EXPECT_EQ(first_difference(file_bytes(), saved), "");
}

TEST_F(SettingsLoadTest, NegativeAndHugeTextLengthsAreClamped) {
    const std::size_t length_slots[] = {10,  30,   40,   50,   60,   70,   80,   90,
                                        600, 1400, 1800, 3600, 4550, 4600, 4610, 4920};

    const auto negative = load_patched([&](auto& f) {
        for (auto at : length_slots) put_int32(f, at, -1);
    });
    const sett& n = negative->settings;
    EXPECT_EQ(n.site_tag, "");
    EXPECT_EQ(n.last_spirometer, "");
    // Read empty, then given their stand-ins by the write-back.
    EXPECT_EQ(n.checked_date, "Default");
    EXPECT_EQ(n.calibrated_date, "Default");
    EXPECT_EQ(n.reference, "ERS93");
    EXPECT_EQ(n.second_reference, "ECCS");
    EXPECT_EQ(n.tests_folder, app() + "/tests");

    const auto huge = load_patched(
        [&](auto& f) {
            for (auto at : length_slots) put_int32(f, at, 1000000000);
        },
        {}, [](Workstation& w) { w.settings->last_spirometer = "Earlier"; });
    const auto f = every_field_file();
    const sett& h = huge->settings;
    EXPECT_EQ(h.doctor, bytes_at(f, 100, 100));  // the whole room
    EXPECT_EQ(h.operator_name, bytes_at(f, 200, 40));
    EXPECT_EQ(h.phone, bytes_at(f, 320, 20));
    EXPECT_EQ(h.checked_date, bytes_at(f, 500, 50));
    EXPECT_EQ(h.tests_folder, bytes_at(f, 610, 390));
    EXPECT_EQ(h.reports_folder, bytes_at(f, 1810, 1190));
    EXPECT_EQ(h.email, bytes_at(f, 4800, 100));
    EXPECT_EQ(h.second_reference, "ECCS");    // above 99
    EXPECT_EQ(h.last_spirometer, "Earlier");  // 100 or more: not read
}

TEST_F(SettingsLoadTest, AFileThatCannotBeReadIsReportedAndLeftAlone) {
    std::filesystem::create_directories(settings_path());  // a folder in the file's place
    ws->settings->pressure = 555;
    const auto error = load_settings(*ws, SettingsEnvironment{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("settings.spi"), std::string::npos);
    EXPECT_EQ(ws->settings->pressure, 555);
    EXPECT_TRUE(std::filesystem::is_directory(settings_path()));
    EXPECT_FALSE(std::filesystem::exists(data_folder() / "tests"));
}

// At start-up the same file gives a whole record with the first-start values and the default folders, and
// is still left as it is.
TEST_F(SettingsLoadTest, AtStartUpAnUnreadableFileGivesTheFirstStartValuesAndIsLeftAlone) {
    std::filesystem::create_directories(settings_path());
    const auto error = load_settings_at_start_up(*ws, SettingsEnvironment{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("settings.spi"), std::string::npos);
    const sett& s = ws->settings;
    EXPECT_EQ(s.pressure, 760);
    EXPECT_EQ(s.spiro_mode, 101);
    EXPECT_EQ(s.reference, "ERS93");
    EXPECT_EQ(s.tests_folder, app() + "/tests");
    EXPECT_EQ(s.calibrations_folder, app() + "/calibrations");
    EXPECT_EQ(s.reports_folder, app() + "/reports");
    EXPECT_TRUE(std::filesystem::is_directory(data_folder() / "tests"));
    EXPECT_EQ(ws->session->pressure, 760);
    EXPECT_TRUE(std::filesystem::is_directory(settings_path()));
}

// Start-up and shut-down as the program wires them, with nothing to do for the windows.
class NoWindows : public workstation::LifecycleWindows {
  public:
    void start_device_timer() override {}
    void apply_window_state() override {}
    void apply_captions() override {}
    void start_command_line_timer() override {}
    bool remember_positions() override { return true; }
    void store_window_positions() override {}
    void stop_for_exit() override {}
};

// A settings.spi that exists but cannot be read holds the practice's settings, not the defaults start-up
// goes on with: neither shut-down nor any save of the program replaces it, until it is read again or the
// user saves from the settings window. The file's mode binds the superuser too.
TEST_F(SettingsLoadTest, AnUnreadableFileSurvivesStartUpAndShutDownByteForByte) {
    const auto bytes = every_field_file();
    write_settings(bytes);
    ::chmod(settings_path().c_str(), 0);
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    NoWindows windows;
    workstation::LifecycleFiles files;
    files.load_settings = [this] { return load_settings_at_start_up(*ws, SettingsEnvironment{}); };
    files.save_settings = [this] { return save_settings(*ws, SettingsEnvironment{}); };
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        workstation::Lifecycle lifecycle(*ws, messages, time, files, windows);
        lifecycle.create(data_folder(), {});
        EXPECT_EQ(ws->settings->reference, "ERS93") << "start-up goes on with the first-start values";
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_NE(messages.shown()[0].text.find("leaves the file as it is"), std::string::npos);
        ws->settings->pressure = 700;
        EXPECT_TRUE(lifecycle.close());
        // A save of the program, as after a device negotiation.
        EXPECT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    }
    ::chmod(settings_path().c_str(), 0600);
    EXPECT_EQ(test::read_file_bytes(settings_path()), std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // Once the file reads again, the program's saves write it as before.
    ASSERT_EQ(load_settings(*ws, SettingsEnvironment{}), std::nullopt);
    ws->settings->pressure = 700;
    ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}), std::nullopt);
    EXPECT_EQ(fresh_loaded_pressure(), 700);
}

// The user's save from the settings window replaces the unreadable file with what the window shows.
TEST_F(SettingsLoadTest, TheUsersSaveReplacesAnUnreadableFile) {
    write_settings(every_field_file());
    ::chmod(settings_path().c_str(), 0);
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        ASSERT_TRUE(load_settings_at_start_up(*ws, SettingsEnvironment{}).has_value());
        ws->settings->pressure = 700;
        ASSERT_EQ(save_settings(*ws, SettingsEnvironment{}, SettingsSaver::user), std::nullopt);
    }
    EXPECT_EQ(ws->core->settings_file_kept, 0);
    // The new file is the program's own (0600), not of the unreadable file's mode: the next start reads it.
    struct stat written {};
    ASSERT_EQ(::stat(settings_path().c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    EXPECT_EQ(fresh_loaded_pressure(), 700);
}

TEST_F(SettingsLoadTest, AFailedWriteIsReportedAndTheRecordStillGetsItsValues) {
    test::write_file_bytes(temp / "not-a-folder", {1});
    ws->core->data_folder = temp / "not-a-folder";  // no settings file can lie in it, nor be written
    ws->settings->adjust_fvc = 5;
    const auto error = load_settings(*ws, SettingsEnvironment{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("not-a-folder"), std::string::npos);
    EXPECT_EQ(ws->settings->adjust_fvc, 100);
    EXPECT_EQ(ws->settings->pressure, 760);
}

TEST_F(SettingsLoadTest, TheSessionTakesPeopleAndAmbientValues) {
    // A session that already has ambient values keeps them, except the flow temperature.
    auto w = load_patched([](auto&) {}, {},
                          [](Workstation& x) {
                              x.session->room_temp = 19;
                              x.session->humidity = 60;
                              x.session->pressure = 0;
                          });
    EXPECT_EQ(w->session->room_temp, 19);
    EXPECT_EQ(w->session->humidity, 60);
    EXPECT_EQ(w->session->pressure, 760);  // 0 becomes 760
    EXPECT_EQ(w->session->flow_temp, 33);
    EXPECT_EQ(w->session->doctor, "Dr. A. M\xFCller");
    EXPECT_EQ(w->session->operator_name, "Op\xE9rateur");
    EXPECT_EQ(w->session->practice_phone, "555-0100");

    w = load_patched([](auto&) {});
    EXPECT_EQ(w->session->room_temp, 25);
    EXPECT_EQ(w->session->humidity, 45);
    EXPECT_EQ(w->session->pressure, 740);

    // Started from the practice system: the import's operator.
    SettingsEnvironment env;
    env.command_line_mode = 1;
    env.import_operator = "Imported Op";
    EXPECT_EQ(load_patched([](auto&) {}, env)->session->operator_name, "Imported Op");
}

TEST_F(SettingsLoadTest, TheLanguageFileFollowsTheLanguageIndex) {
    const std::pair<std::uint8_t, std::string> cases[] = {{0, "/English.txt"},
                                                          {1, "/languagefile.txt"},
                                                          {2, "/Portuguese.txt"},
                                                          {3, "/Spanish.txt"},
                                                          {4, "/German.txt"}};
    for (const auto& [language, file] : cases) {
        EXPECT_EQ(
            load_patched([&, language = language](auto& f) { f[20] = language; })->settings->language_file,
            app() + file);
    }
    // An index without a file leaves the language file as it was.
    const auto w = load_patched([](auto& f) { f[20] = 255; }, {},
                                [](Workstation& x) { x.settings->language_file = "kept"; });
    EXPECT_EQ(w->settings->language_file, "kept");
}

}  // namespace
}  // namespace spiro::core::settings_test
