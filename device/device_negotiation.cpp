#include "device/device_negotiation.h"

#include <array>
#include <cstdio>

#include "core/hardware_generation.h"
#include "device/calibration_block.h"
#include "device/calibration_transfer.h"
#include "device/device_calibration_sets.h"
#include "device/memory_map.h"

namespace spiro::device {

namespace {

using Stage = NegotiationStage;

// The connect sequence reads EEPROM 0..249; the motion-sensor offsets lie at 60..62, stored as offset + 128.
constexpr int kConnectReadAddress = 0;
constexpr int kConnectReadCount = 250;
using memory_map::kMotionOffsetBias;
using memory_map::kMotionOffsets;

constexpr std::array kTestButtons = {ToolbarButton::fvc,    ToolbarButton::clear,    ToolbarButton::pre_post,
                                     ToolbarButton::start,  ToolbarButton::end_test, ToolbarButton::accept,
                                     ToolbarButton::reject, ToolbarButton::save};
// Enabled when the negotiation ends in work mode `testing`: the test buttons but Accept and Reject.
constexpr std::array kReadyTestButtons = {ToolbarButton::fvc,      ToolbarButton::clear,
                                          ToolbarButton::pre_post, ToolbarButton::start,
                                          ToolbarButton::end_test, ToolbarButton::save};

bool is_nine_byte_device(const NegotiationContext& c) {
    return core::is_nine_byte_generation(c.device.link.hardware_version);
}
bool is_sixty_five_byte_device(const NegotiationContext& c) {
    return c.device.link.hardware_version == core::kSixtyFiveByteGeneration;
}

// The spirometer the negotiation started with is still attached: no removal since.
bool still_attached(const NegotiationContext& c) {
    return c.device.link.device_present == 1 && c.device.link.negotiation_started == 1;
}

std::string hardware_version_line(const NegotiationContext& c) {
    return "hardware version: " + std::to_string(c.device.link.hardware_version) + " " +
           std::to_string(c.device.link.device_status);
}

CalibrationMemory& memory(NegotiationContext& c) {
    return c.spirometer.memory();
}

// What every negotiation does first, once its memo lines are written: the negotiation has started, nothing
// read from an earlier device counts for this one, and nothing may start a test until the negotiation is
// done.
void begin_negotiation(NegotiationContext& c) {
    NegotiationState& n = c.device.negotiation;
    c.device.link.negotiation_started = 1;
    forget_device_calibration_source(c.device);
    n.cal_read_ok = 0;
    n.first_round_taken = 0;
    c.device.link.device_ready = 0;
    for (const ToolbarButton button : kTestButtons) c.host.set_button_enabled(button, false);
    c.host.set_status_text(c.texts.txt_negotiating_with_hardware + "...", true);
    c.host.set_progress(0);
}

// ---- Stage 1: bind ----
void start_negotiation(NegotiationContext& c) {
    c.host.memo(hardware_version_line(c));
    begin_negotiation(c);
    if (is_sixty_five_byte_device(c)) {
        c.spirometer.bind_reports();
    } else if (is_nine_byte_device(c)) {
        c.spirometer.query_spiro();
    }
    c.device.negotiation.stage = Stage::bound;
}

// ---- A spirometer without device memory: bind, idle, ready ----
// It keeps no serial number, settings or calibration: the working set stays the one of calibration.cal or
// the built-in set. It is bound at once, so that its reports keep the link alive between tests.
void start_without_memory(NegotiationContext& c) {
    c.host.memo(hardware_version_line(c));
    c.host.memo(kNoDeviceMemoryLine);
    begin_negotiation(c);
    c.spirometer.bind_reports();
    c.device.negotiation.stage = Stage::bound;
}

void finish(NegotiationContext& c);

void idle_without_memory(NegotiationContext& c) {
    // The idle command is a sixty-five-byte report: a nine-byte device would refuse it.
    if (!core::is_nine_byte_generation(c.device.link.hardware_version)) c.spirometer.base_initiate();
    c.host.refresh_hardware_page();
    c.host.show_sample_rate("sample rate: " + std::to_string(c.device.link.device_sample_rate));
    // The About window opens once at start-up with every spirometer, also one that keeps no memory.
    if (still_attached(c)) c.host.show_about_once();
    finish(c);
}

// ---- Stage 2: idle mode ----
void send_idle(NegotiationContext& c) {
    c.spirometer.base_initiate();
    c.host.memo(hardware_version_line(c));
    c.device.negotiation.stage = Stage::idle_sent;
}

// ---- Stage 3: memory, serial number, offsets, settings ----
void read_eeprom_and_serial(NegotiationContext& c) {
    memory(c).read_eeprom(kConnectReadAddress, kConnectReadCount);
    c.spirometer.take_serial_from_eeprom();
}

void take_motion_offsets(NegotiationContext& c) {
    NegotiationState& n = c.device.negotiation;
    // Offsets only from bytes this device answered: a silent device must not tilt the posture view.
    if (const auto bytes = memory(c).answered_eeprom(kMotionOffsets, 3); bytes && bytes->size() == 3) {
        n.accel_up_x = (*bytes)[0] - kMotionOffsetBias;
        n.accel_up_y = (*bytes)[1] - kMotionOffsetBias;
        n.accel_up_z = (*bytes)[2] - kMotionOffsetBias;
        // The tilt is taken against them from the next report on.
        c.device.acquisition.tilt.accel_up_x = n.accel_up_x;
        c.device.acquisition.tilt.accel_up_z = n.accel_up_z;
    }
    c.host.memo("Hardware Version = 4  " + std::to_string(n.accel_up_x) + "  " +
                std::to_string(n.accel_up_y) + "  " + std::to_string(n.accel_up_z));
}

void update_settings(NegotiationContext& c) {
    const SpirometerSerial serial = c.spirometer.serial();
    c.host.memo("Todays Date:     " + long_date_text(c.host.today()));
    c.host.memo("------------------------------------------");
    c.host.memo("serial:     " + serial.device_serial_hex);
    c.host.memo("serial integer:     " + std::to_string(serial.device_serial_number));
    c.host.memo("Hardware Serial Date: " + std::to_string(serial.device_serial_date));
    c.host.memo(c.device.link.device_name_text);
    c.host.memo("Settings Serial Date: " + std::to_string(c.settings.serial_date));

    c.settings.serial_date = static_cast<std::uint8_t>(serial.device_serial_date);
    c.settings.last_spirometer = c.device.link.device_name_text;
    c.host.memo("Saving...");
    c.host.refresh_hardware_page();
    c.host.save_settings();
    c.host.memo(c.host.locale_country_line());
}

void read_memory(NegotiationContext& c) {
    if (is_sixty_five_byte_device(c)) {
        read_eeprom_and_serial(c);
        if (c.spirometer.serial().device_serial_number == 0) read_eeprom_and_serial(c);
        take_motion_offsets(c);
        c.host.set_progress(95);
        c.host.set_progress(100);
    } else {
        c.host.set_progress(10);
        c.host.set_progress(45);
    }
    c.host.refresh_hardware_page();
    c.host.show_sample_rate("sample rate: " + std::to_string(c.device.link.device_sample_rate));
    if (!still_attached(c)) return;  // the next tick ends the negotiation
    update_settings(c);
    c.host.show_about_once();
    c.device.negotiation.stage = Stage::memory_read;
}

// ---- Stages 4 and 5: two calibration reads, compared ----
bool taken(CalibrationRead read) {
    return read == CalibrationRead::taken;
}

// Reads the factory and the normal set (and on the sixty-five-byte device the stored climate). True when
// every set read was taken.
bool read_device_sets(NegotiationContext& c) {
    if (is_sixty_five_byte_device(c)) {
        const bool factory = taken(ee_read_factory_calibration(memory(c), c.device));
        const bool normal = taken(ee_read_normal_calibration(memory(c), c.device));
        ee_read_calibration_climate(memory(c), c.device);
        return factory && normal;
    }
    if (is_nine_byte_device(c)) {
        const bool factory = taken(read_factory_calibration(memory(c), c.device));
        const bool normal = taken(read_normal_calibration(memory(c), c.device));
        return factory && normal;
    }
    return false;
}

std::array<double, 10> normal_c1_to_c5(const DeviceState& device) {
    const calibration::CoefficientSet set = normal_set(device);
    std::array<double, 10> values{};
    for (int k = 0; k < calibration::kStoredCoefficients; ++k) {
        values[k] = set.exp[k];
        values[calibration::kStoredCoefficients + k] = set.ins[k];
    }
    return values;
}

void first_calibration_round(NegotiationContext& c) {
    NegotiationState& n = c.device.negotiation;
    bool all_taken = false;
    if (is_nine_byte_device(c)) {
        c.host.memo("Reading calibration version <4........");
        c.host.set_progress(70);
        const bool factory = taken(read_factory_calibration(memory(c), c.device));
        c.host.set_progress(85);
        const bool normal = taken(read_normal_calibration(memory(c), c.device));
        const bool check = taken(read_normal_calibration(memory(c), c.device));
        all_taken = factory && normal && check;
    } else if (is_sixty_five_byte_device(c)) {
        c.spirometer.set_power(c.settings.charge_rate);
        all_taken = read_device_sets(c);
    }
    n.cal_read_check = normal_c1_to_c5(c.device);
    n.first_round_taken = all_taken ? 1 : 0;
    n.stage = Stage::first_calibration_read;
}

void log_climate(NegotiationContext& c) {
    c.host.memo("calibration pressure " + std::to_string(c.device.cal_pressure));
    c.host.memo("calibration temperature " + std::to_string(c.device.cal_temp));
    c.host.memo("calibration humidity " + std::to_string(c.device.cal_humidity));
}

// Returns true when the climate was replaced for an implausible pressure.
bool correct_stored_climate(DeviceState& device) {
    const CorrectedClimate corrected = correct_calibration_climate(calibration_climate(device));
    set_calibration_climate(device, corrected.climate);
    return corrected.pressure_out_of_range;
}

void check_calibration_climate(NegotiationContext& c) {
    ee_read_calibration_climate(memory(c), c.device);
    if (correct_stored_climate(c.device)) c.host.memo(kClimateCorrected);
    log_climate(c);
}

void second_calibration_round(NegotiationContext& c) {
    NegotiationState& n = c.device.negotiation;
    bool all_taken = false;
    if (is_nine_byte_device(c)) {
        all_taken = taken(read_normal_calibration(memory(c), c.device));
    } else if (is_sixty_five_byte_device(c)) {
        all_taken = read_device_sets(c);
    }
    n.cal_read_ok =
        (n.first_round_taken == 1 && all_taken && n.cal_read_check == normal_c1_to_c5(c.device)) ? 1 : 0;
    if (is_sixty_five_byte_device(c)) check_calibration_climate(c);
    if (n.cal_read_ok == 1) {
        c.host.memo(kCalibrationReadOk);
        finish(c);
    } else {
        c.host.memo(kCalibrationReadError);
        n.stage = Stage::retry_calibration_read;
    }
}

// ---- Stage 6: one more read after a failed check; its result is not judged further ----
void retry_calibration_read(NegotiationContext& c) {
    read_device_sets(c);
    // The retry reloads the stored climate: keep it within the same bounds as the check before.
    if (is_sixty_five_byte_device(c)) correct_stored_climate(c.device);
    finish(c);
}

// ---- The end: toolbar and device_ready ----
void finish(NegotiationContext& c) {
    if (!still_attached(c)) return;  // removed meanwhile: the next tick ends the negotiation
    c.host.show_calibration_coefficients();
    c.host.set_progress(100);
    c.host.set_button_enabled(ToolbarButton::patient_interface, true);
    c.host.set_button_enabled(ToolbarButton::toolbox, true);
    c.host.set_status_text("", false);
    c.host.set_progress(0);
    c.device.link.device_ready = 1;
    if (c.work_mode == core::WorkMode::testing) {
        for (const ToolbarButton button : kReadyTestButtons) c.host.set_button_enabled(button, true);
    }
    c.device.negotiation.stage = Stage::finished;
}

void run_stage_without_memory(NegotiationContext& c) {
    switch (c.device.negotiation.stage) {
        case Stage::not_started:
            start_without_memory(c);
            break;
        case Stage::bound:
            idle_without_memory(c);
            break;
        default:
            break;
    }
}

void run_stage(NegotiationContext& c) {
    if (c.device.link.no_device_mode != 0) {
        run_stage_without_memory(c);
        return;
    }
    switch (c.device.negotiation.stage) {
        case Stage::not_started:
            start_negotiation(c);
            break;
        case Stage::bound:
            send_idle(c);
            break;
        case Stage::idle_sent:
            read_memory(c);
            break;
        case Stage::memory_read:
            first_calibration_round(c);
            break;
        case Stage::first_calibration_read:
            second_calibration_round(c);
            break;
        case Stage::retry_calibration_read:
            retry_calibration_read(c);
            break;
        case Stage::finished:
            break;
    }
}

// A climate device or weather station that arrived is bound once; its removal lets the next one be bound.
void bind_new_climate_devices(NegotiationContext& c) {
    DeviceLinkState& link = c.device.link;
    if (link.climate_device_present == 1 && link.weather_auto_shown == 0) {
        c.host.bind_climate();
        link.weather_auto_shown = 1;
    }
    if (link.weather_station_present == 1 && link.weather_auto_shown2 == 0) {
        c.host.bind_climate();
        link.weather_auto_shown2 = 1;
    }
}

// Marks a stage as running for as long as it runs, also when it ends by an exception.
class StageRunning {
  public:
    explicit StageRunning(NegotiationState& n) : n_(n) { n_.stage_running = 1; }
    ~StageRunning() { n_.stage_running = 0; }
    StageRunning(const StageRunning&) = delete;
    StageRunning& operator=(const StageRunning&) = delete;

  private:
    NegotiationState& n_;
};

}  // namespace

void negotiation_timer_tick(NegotiationContext& c) {
    if (c.app_closing == 1) return;
    NegotiationState& n = c.device.negotiation;
    n.negotiation_ticks += 1;
    if (n.negotiation_ticks == 1 || c.settings_form_ready != 1) return;
    bind_new_climate_devices(c);

    if (c.device.link.device_present != 1) {
        c.host.clear_hardware_texts();
        if (n.stage_running == 0) n.stage = Stage::not_started;
        return;
    }
    if (n.stage_running == 1) return;  // a tick inside a stage's wait
    // A removal since the last stage (the removal clears negotiation_started): this is a new arrival.
    if (c.device.link.negotiation_started == 0 && n.stage != Stage::not_started) n.stage = Stage::not_started;
    if (n.stage == Stage::finished) return;
    if (n.stage == Stage::not_started && c.device.link.negotiation_started != 0) return;

    StageRunning running(n);
    run_stage(c);
}

std::string long_date_text(std::chrono::year_month_day date) {
    static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                         "Thursday", "Friday", "Saturday"};
    static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                            "May",       "June",     "July",     "August",
                                                            "September", "October",  "November", "December"};
    if (!date.ok()) return {};
    const std::chrono::weekday weekday{std::chrono::sys_days{date}};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %s %02u, %04d", kDays[weekday.c_encoding()],
                  kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                  static_cast<int>(date.year()));
    return text;
}

}  // namespace spiro::device
