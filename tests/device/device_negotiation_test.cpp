// The connect negotiation, driven tick by tick as the 100 ms device timer drives it.
#include "device/device_negotiation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "calibration/calibration_file.h"
#include "calibration/working_set.h"
#include "device/device_calibration_sets.h"
#include "fake_spirometer_memory.h"
#include "recording_negotiation_host.h"
#include "support/temp_folder.h"

namespace spiro::device::device_negotiation_test {
namespace {

using namespace fakes;
using fakes::RecordingHost;

// Factory set: e1..e5 = 1, 2, 3, 0.25, -1; i1..i5 = 4, 0.5, -2, 0, -0.5 (i4 is 0 in the block's slot 8).
const HandBlock kFactoryBlock = {kOne,      kTwo,     kThree,    kFour,         kHalf,
                                 kMinusTwo, kQuarter, kMinusOne, kTwoToMinus11, kMinusHalf};
const HandBlock kNormalBlock = {kTwo,      kOne,   kHalf,    kThree,        kFour,
                                kMinusOne, kEight, kQuarter, kTwoToMinus11, kMinusHalf};
const calibration::CoefficientSet kNormalSet{{2, 1, 0.5, 8, 0.25}, {3, 4, -1, 0.00048828125, 0}};

// A recognised spirometer that has just arrived.
DeviceState attached(const std::string& name, std::uint8_t hardware_version) {
    DeviceState device;
    device.link.device_present = 1;
    device.link.hardware_version = hardware_version;
    device.link.device_status = 0xC8;
    device.link.device_sample_rate = 335;
    device.link.device_name_text = name;
    return device;
}

class Negotiation : public ::testing::Test {
  protected:
    DeviceState device = attached("Cumbra spiro 100", 4);
    DeviceLinkState& link = device.link;
    std::uint8_t& device_present = link.device_present;
    std::uint8_t& no_device_mode = link.no_device_mode;
    std::uint8_t& hardware_version = link.hardware_version;
    std::string& device_name_text = link.device_name_text;
    std::uint8_t& negotiation_started = link.negotiation_started;
    std::uint8_t& device_ready = link.device_ready;
    core::sett settings;
    core::WorkMode work_mode = core::WorkMode::testing;
    std::uint8_t app_closing = 0;
    std::uint8_t settings_form_ready = 1;
    core::UiTexts texts;
    FakeSpirometer spiro;
    RecordingHost host;

    // Starts again with a freshly arrived spirometer of the same kind, a fresh device memory and windows.
    void reattach() {
        device = attached(std::string(device_name_text), hardware_version);
        host = RecordingHost{};
        spiro = FakeSpirometer{};
    }

    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            NegotiationContext context{device, settings, work_mode, app_closing, settings_form_ready,
                                       texts,  spiro,    host};
            negotiation_timer_tick(context);
        }
    }

    // A "Cumbra spiro 100" as it leaves the factory: both sets, serial 12 34 56 78 9A BC DE F0, upright
    // offsets +10, −10, 0 (stored as 138, 118, 128), climate 745 mmHg (0x02E9), 19 °C, 55 %.
    void prepare_eeprom() {
        put_layout_a_factory(spiro.eeprom, kFactoryBlock);
        put_block_at(spiro.eeprom, 174, kNormalBlock);
        const std::uint8_t serial[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
        std::copy(std::begin(serial), std::end(serial), spiro.eeprom.begin() + 70);
        spiro.eeprom[60] = 138;
        spiro.eeprom[61] = 118;
        spiro.eeprom[62] = 128;
        const std::uint8_t climate[] = {0xE9, 0x02, 0x00, 0x00, 19, 55};
        std::copy(std::begin(climate), std::end(climate), spiro.eeprom.begin() + 100);
    }

    void prepare_sentinel_sets() {
        device.factory_ecoef.fill(7);
        device.factory_icoef.fill(7);
        device.normal_ecoef.fill(9);
        device.normal_icoef.fill(9);
    }
    void expect_sentinel_sets() {
        EXPECT_EQ(device.factory_ecoef, (DeviceCoefficients{7, 7, 7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(device.factory_icoef, (DeviceCoefficients{7, 7, 7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(device.normal_ecoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
        EXPECT_EQ(device.normal_icoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
        EXPECT_FALSE(device_normal_set_for_working_set(device, true).has_value());
    }
};

TEST_F(Negotiation, PreparedSixtyFiveByteDeviceGivesWhatItsEepromHolds) {
    prepare_eeprom();
    settings.charge_rate = 1;
    settings.serial_date = 5;

    tick();  // the first tick does nothing
    EXPECT_TRUE(spiro.commands.empty());
    tick();  // bind
    EXPECT_EQ(negotiation_started, 1);
    EXPECT_EQ(host.status_text, "Negotiating with Hardware...");
    EXPECT_TRUE(host.status_blue);
    EXPECT_FALSE(host.buttons[ToolbarButton::start]);
    EXPECT_FALSE(host.buttons[ToolbarButton::save]);
    tick(4);  // idle, memory, first read, second read

    EXPECT_EQ(device_ready, 1);
    EXPECT_EQ(device.negotiation.cal_read_ok, 1);
    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 1);
    EXPECT_EQ(host.memo_count(kCalibrationReadError), 0);
    EXPECT_EQ(spiro.commands, (std::vector<std::string>{"bind", "idle", "charge_rate 1"}));
    EXPECT_TRUE(spiro.eeprom_writes.empty());

    EXPECT_EQ(spiro.serial_state.device_serial_hex, "123456789ABCDEF0");
    EXPECT_EQ(device.negotiation.accel_up_x, 10);
    EXPECT_EQ(device.negotiation.accel_up_y, -10);
    EXPECT_EQ(device.negotiation.accel_up_z, 0);
    EXPECT_EQ(device.acquisition.tilt.accel_up_x, 10.0);  // the tilt is taken against them
    EXPECT_EQ(device.acquisition.tilt.accel_up_z, 0.0);
    EXPECT_EQ(host.memo_count("Hardware Version = 4  10  -10  0"), 1);
    EXPECT_EQ(normal_set(device), kNormalSet);
    // Factory i4 = 2^-11 lies outside the EEPROM factory band of 1e-07.
    EXPECT_EQ(factory_set(device), (calibration::CoefficientSet{{1, 2, 3, 0.25, -1}, {4, 0.5, -2, 0, 0}}));
    EXPECT_EQ(calibration_climate(device), (CalibrationClimate{745, 19, 55}));
    EXPECT_EQ(host.memo_count("calibration pressure 745"), 1);
    EXPECT_EQ(host.memo_count(kClimateCorrected), 0);
    EXPECT_EQ(device_normal_set_for_working_set(device, true), kNormalSet);

    // Settings: the serial date byte (serial byte 3 = 0x78 = 120) and the product name, saved once.
    EXPECT_EQ(host.memo_count("Settings Serial Date: 5"), 1);
    EXPECT_EQ(settings.serial_date, 120);
    EXPECT_EQ(settings.last_spirometer, "Cumbra spiro 100");
    EXPECT_EQ(host.settings_saves, 1);
    EXPECT_EQ(host.memo_count("Todays Date:     Tuesday, January 09, 2024"), 1);
    EXPECT_EQ(host.memo_count("serial integer:     61662"), 1);  // 0xDE + 0xF0 × 256
    EXPECT_EQ(host.memo_count("hardware version: 4 200"), 2);
    EXPECT_EQ(host.sample_rate_texts, std::vector<std::string>{"sample rate: 335"});

    // The toolbar: work mode 1 enables the test buttons but Accept and Reject.
    EXPECT_TRUE(host.buttons[ToolbarButton::start]);
    EXPECT_TRUE(host.buttons[ToolbarButton::save]);
    EXPECT_TRUE(host.buttons[ToolbarButton::patient_interface]);
    EXPECT_TRUE(host.buttons[ToolbarButton::toolbox]);
    EXPECT_FALSE(host.buttons[ToolbarButton::accept]);
    EXPECT_FALSE(host.buttons[ToolbarButton::reject]);
    EXPECT_EQ(host.status_text, "");
    EXPECT_EQ(host.progress.back(), 0);
    EXPECT_EQ(host.coefficient_shows, 1);

    // Once per arrival: later ticks change nothing.
    const std::size_t reads = spiro.eeprom_reads.size();
    tick(5);
    EXPECT_EQ(spiro.eeprom_reads.size(), reads);
}

TEST_F(Negotiation, BlankEepromGivesAReadErrorAndLeavesTheSetsAsTheyWere) {
    prepare_sentinel_sets();  // the EEPROM is all FF
    tick(7);

    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 0);
    EXPECT_EQ(host.memo_count(kCalibrationReadError), 1);
    EXPECT_EQ(device.negotiation.cal_read_ok, 0);
    expect_sentinel_sets();
    // Erased climate bytes read as −1 mmHg, 255 °C, 255 %: replaced.
    EXPECT_EQ(host.memo_count(kClimateCorrected), 1);
    EXPECT_EQ(calibration_climate(device), kDefaultCalibrationClimate);
    // The negotiation still finishes: the toolbar comes back.
    EXPECT_EQ(device_ready, 1);
    EXPECT_TRUE(spiro.eeprom_writes.empty());
}

TEST_F(Negotiation, SilentDeviceGivesAReadErrorAndReadsTheMemoryTwice) {
    prepare_eeprom();
    spiro.silent = true;
    prepare_sentinel_sets();
    device.negotiation.accel_up_x = 3;
    tick(7);

    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 0);
    EXPECT_EQ(host.memo_count(kCalibrationReadError), 1);
    expect_sentinel_sets();
    EXPECT_EQ(spiro.connect_reads(), 2);          // serial number 0 after the first read
    EXPECT_EQ(device.negotiation.accel_up_x, 3);  // no answered offsets
    EXPECT_EQ(device_ready, 1);
}

TEST_F(Negotiation, NonFiniteNormalBlockIsRefused) {
    prepare_eeprom();
    HandBlock block = kNormalBlock;
    block[2] = kInfinity;  // e3
    put_block_at(spiro.eeprom, 174, block);
    prepare_sentinel_sets();
    tick(7);

    EXPECT_EQ(host.memo_count(kCalibrationReadError), 1);
    EXPECT_EQ(device.normal_ecoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_FALSE(device_normal_set_for_working_set(device, true).has_value());
}

TEST_F(Negotiation, DifferingSecondReadIsRetriedOnce) {
    prepare_eeprom();
    // The device's normal set changes after the first round's reads (connect read, factory head and tail,
    // normal: four reads).
    spiro.before_read = [&](int earlier_reads) {
        if (earlier_reads == 4) put_round(spiro.eeprom, 174, kEight);  // normal e1
    };
    tick(6);
    EXPECT_EQ(device.negotiation.cal_read_ok, 0);
    EXPECT_EQ(host.memo_count(kCalibrationReadError), 1);
    EXPECT_EQ(device_ready, 0);
    EXPECT_EQ(device.negotiation.cal_read_check[0], 2.0);

    tick();  // the retry, whose result is taken unjudged beyond plausibility
    EXPECT_EQ(device_ready, 1);
    EXPECT_EQ(device.normal_ecoef[0], 8.0);
    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 0);
}

TEST_F(Negotiation, ImplausibleClimateIsCorrected) {
    struct Case {
        std::array<std::uint8_t, 6> bytes;
        CalibrationClimate corrected;
        int corrected_lines;
    };
    // 2500 = 0x09C4, 900 = 0x0384.
    const Case cases[] = {
        {{0xC4, 0x09, 0x00, 0x00, 30, 50}, {760, 22, 40}, 1},
        {{0x84, 0x03, 0x00, 0x00, 210, 120}, {900, 22, 40}, 0},
    };
    for (const Case& c : cases) {
        reattach();
        prepare_eeprom();
        std::copy(c.bytes.begin(), c.bytes.end(), spiro.eeprom.begin() + 100);
        tick(6);
        EXPECT_EQ(calibration_climate(device), c.corrected);
        EXPECT_EQ(host.memo_count(kClimateCorrected), c.corrected_lines);
        EXPECT_EQ(host.memo_count("calibration temperature 22"), 1);
    }
}

TEST_F(Negotiation, NineByteDeviceReadsItsSectors) {
    hardware_version = 0;
    device_name_text = "Brevix Spirometer";
    put_block_at(spiro.sector_memory(60), 0, kFactoryBlock);
    put_block_at(spiro.sector_memory(61), 0, kNormalBlock);
    tick(6);

    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 1);
    EXPECT_EQ(device_ready, 1);
    EXPECT_EQ(spiro.commands, (std::vector<std::string>{"query_spiro", "idle"}));
    EXPECT_TRUE(spiro.eeprom_reads.empty());
    // Factory, normal, normal (kept), then normal again to compare.
    EXPECT_EQ(spiro.sector_reads, (std::vector<std::pair<int, int>>{{60, 81}, {61, 91}, {61, 91}, {61, 91}}));
    // Factory i4 = 2^-11 kept (band 0.001); normal i4 = 2^-11 dropped (band 1e-06).
    EXPECT_EQ(device.factory_icoef[3], 0.00048828125);
    EXPECT_EQ(device.normal_icoef[3], 0.0);
    EXPECT_EQ(settings.serial_date, 0x33);
    EXPECT_EQ(host.progress, (std::vector<int>{0, 10, 45, 70, 85, 100, 0}));
    EXPECT_TRUE(spiro.sector_writes.empty());
}

TEST_F(Negotiation, NineByteDeviceSilentOrErasedGivesAReadError) {
    hardware_version = 0;
    for (const bool silent : {true, false}) {
        reattach();  // sectors never written read as FF
        spiro.silent = silent;
        prepare_sentinel_sets();
        tick(7);
        EXPECT_EQ(host.memo_count(kCalibrationReadOk), 0) << silent;
        EXPECT_EQ(host.memo_count(kCalibrationReadError), 1) << silent;
        expect_sentinel_sets();
        EXPECT_EQ(device_ready, 1);
    }
}

// A spirometer without device memory ("Ver5", and the nine-byte "?") is bound and made ready without a
// memory or calibration read; the memo notes it once per arrival, not on every tick.
TEST_F(Negotiation, SpirometerWithoutDeviceMemoryIsBoundAndReadyWithoutReads) {
    struct Case {
        std::string name;
        std::uint8_t hardware_version;
        std::vector<std::string> commands;  // what the device is sent
    };
    const Case cases[] = {{"Bre Vix Spirometer Ver5", 5, {"bind", "idle"}},
                          {"?", 0, {"bind"}}};  // the idle command is a sixty-five-byte report
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hardware_version = c.hardware_version;
        device_name_text = c.name;
        reattach();
        no_device_mode = 1;
        prepare_sentinel_sets();
        const int about_before = host.about_shows;
        tick();  // the first tick does nothing
        tick();  // bind
        EXPECT_EQ(negotiation_started, 1);
        EXPECT_EQ(device_ready, 0);
        EXPECT_EQ(host.status_text, "Negotiating with Hardware...");
        EXPECT_FALSE(host.buttons[ToolbarButton::start]);
        EXPECT_EQ(host.about_shows, about_before);
        tick();  // idle, ready; the About window is asked for (the host shows it once, without parameters)
        EXPECT_EQ(device_ready, 1);
        EXPECT_EQ(host.about_shows, about_before + 1);
        EXPECT_EQ(host.status_text, "");
        EXPECT_TRUE(host.buttons[ToolbarButton::start]);
        EXPECT_TRUE(host.buttons[ToolbarButton::patient_interface]);
        EXPECT_TRUE(host.buttons[ToolbarButton::toolbox]);
        tick(20);
        EXPECT_EQ(spiro.commands, c.commands);
        EXPECT_TRUE(spiro.eeprom_reads.empty());
        EXPECT_TRUE(spiro.sector_reads.empty());
        EXPECT_EQ(host.settings_saves, 0);
        EXPECT_EQ(host.memo_count(kNoDeviceMemoryLine), 1);
        EXPECT_EQ(host.memo_count(kCalibrationReadOk) + host.memo_count(kCalibrationReadError), 0);
        expect_sentinel_sets();

        // Unplugged (the removal takes it offline and ends its negotiation) and plugged in again.
        device_present = 0;
        negotiation_started = 0;
        device_ready = 0;
        tick();
        device_present = 1;
        tick(2);
        EXPECT_EQ(device_ready, 1);
        EXPECT_EQ(host.memo_count(kNoDeviceMemoryLine), 2);
    }
}

TEST_F(Negotiation, ClimateDeviceAndWeatherStationAreBoundOnceEach) {
    device_present = 0;
    link.climate_device_present = 1;
    tick(3);  // the first tick does nothing, the second binds
    EXPECT_EQ(host.climate_bindings, 1);
    link.weather_station_present = 1;
    tick(2);
    EXPECT_EQ(host.climate_bindings, 2);
    // Removal clears weather_auto_shown (discovery); the next arrival is bound again.
    link.weather_auto_shown = 0;
    tick();
    EXPECT_EQ(host.climate_bindings, 3);
}

TEST_F(Negotiation, NothingHappensBeforeTheSettingsWindowExistsOrWhileClosing) {
    prepare_eeprom();
    settings_form_ready = 0;
    tick(5);
    EXPECT_TRUE(spiro.commands.empty());
    settings_form_ready = 1;
    app_closing = 1;
    tick(5);
    EXPECT_TRUE(spiro.commands.empty());
    EXPECT_EQ(device.negotiation.negotiation_ticks, 5);
}

TEST_F(Negotiation, ReplugRunsTheNegotiationAgainAndRemovalMidwayEndsIt) {
    prepare_eeprom();
    tick(6);
    ASSERT_EQ(device_ready, 1);

    // Full removal (discovery clears these), then a tick without the spirometer.
    device_present = 0;
    negotiation_started = 0;
    device_ready = 0;
    tick();
    EXPECT_EQ(host.hardware_text_clears, 1);

    device_present = 1;
    tick(3);  // bind, idle, memory
    EXPECT_EQ(spiro.connect_reads(), 2);
    // Removed and plugged in again between two ticks, before the calibration read.
    negotiation_started = 0;
    tick();  // starts afresh: bind
    EXPECT_EQ(std::count(spiro.commands.begin(), spiro.commands.end(), "bind"), 3);
    EXPECT_EQ(device_ready, 0);
    tick(4);
    EXPECT_EQ(device_ready, 1);
    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 2);
}

TEST_F(Negotiation, TicksInsideAStageWaitLeaveTheNegotiationAlone) {
    prepare_eeprom();
    int nested = 0;
    spiro.on_wait = [&] {
        ++nested;
        tick();  // the timer fires while a device routine processes messages
    };
    tick(6);
    EXPECT_GT(nested, 0);
    EXPECT_EQ(device_ready, 1);
    EXPECT_EQ(host.memo_count(kCalibrationReadOk), 1);
    EXPECT_EQ(std::count(spiro.commands.begin(), spiro.commands.end(), "idle"), 1);
}

TEST_F(Negotiation, FailedReadNeverReachesTheWorkingSet) {
    // The calibration file holds the built-in set; the device's blank EEPROM must not replace it.
    test::TempFolder folder;
    calibration::CalibrationState calibration_state;
    prepare_sentinel_sets();
    tick(7);
    calibration::load_calibration(folder.path(), calibration_state,
                                  device_normal_set_for_working_set(device, no_device_mode == 0));
    EXPECT_EQ(calibration::working_set(calibration_state), calibration::default_calibration);

    // With a device that gave its set, the set replaces the file's.
    reattach();
    prepare_eeprom();
    tick(6);
    calibration::load_calibration(folder.path(), calibration_state,
                                  device_normal_set_for_working_set(device, no_device_mode == 0));
    EXPECT_EQ(calibration::working_set(calibration_state), kNormalSet);
}

TEST(LongDateText, DayMonthDayOfMonthYear) {
    using namespace std::chrono;
    EXPECT_EQ(long_date_text(year_month_day{year{2024}, January, day{9}}), "Tuesday, January 09, 2024");
    EXPECT_EQ(long_date_text(year_month_day{year{2023}, December, day{31}}), "Sunday, December 31, 2023");
}

}  // namespace
}  // namespace spiro::device::device_negotiation_test
