/*
 * Builds the simulated climate device's identity, its fixed-layout report and its reporting
 * schedule. The constructor picks the product name and id by kind. A driver calls advance_to with
 * a growing clock, and it sends one report for each elapsed period through the sink. Each report
 * is built on the spot by report() from the current environment, so changes made through
 * environment() show in the next report. next_step_due tells the driver when to call advance_to
 * again.
 */
#include "device/simulator/climate_sensor.h"

#include <algorithm>

#include "device/simulator/spirometer_profile.h"

namespace spiro::device::simulator {

ClimateSensor::ClimateSensor(Kind kind, std::chrono::milliseconds period)
    : period_(period.count() > 0 ? period : std::chrono::milliseconds(250)) {
    identity_.vendor_id = kSimulatedVendorId;
    identity_.version_number = 0x0100;
    switch (kind) {
        case Kind::climate_device:
            identity_.product = "Cumbra climate";
            identity_.product_id = 0x0C00;
            break;
        case Kind::weather_station:
            identity_.product = "Weather Station";
            identity_.product_id = 0x0C01;
            break;
        case Kind::orvo_weather_station:
            identity_.product = "Orvo Weather Station";
            identity_.product_id = 0x0C02;
            break;
    }
}

std::vector<std::uint8_t> ClimateSensor::report() const {
    // 64 data bytes, all zero except the fields set below; the report ID is not in the vector.
    std::vector<std::uint8_t> data(kReportLength - 1, 0);
    data[17 - 1] = pressure_byte(environment_.pressure_mmhg);
    data[19 - 1] = climate_humidity_byte(environment_.humidity_percent);
    const auto ir2 = infrared_pair(environment_.ir_temperature2_c);
    const auto ir1 = infrared_pair(environment_.ir_temperature1_c);
    // Temperature 2 comes before temperature 1 in the report.
    data[40 - 1] = ir2[0];
    data[41 - 1] = ir2[1];
    data[42 - 1] = ir1[0];
    data[43 - 1] = ir1[1];
    return data;
}

platform::hid::SimulatedDeviceDescription ClimateSensor::description() const {
    platform::hid::SimulatedDeviceDescription description;
    description.identity = identity_;
    description.input_report_length = kReportLength;
    description.output_report_length = kReportLength;
    return description;
}

void ClimateSensor::advance_to(std::chrono::milliseconds now, platform::hid::ReportSink& sink) {
    // The first call fixes the schedule: a first call at 1000 ms with a 250 ms period puts the
    // first report at 1249 ms, and no report goes out on this call.
    if (!next_report_) next_report_ = now - std::chrono::milliseconds(1) + period_;
    // Catches up on every period that has passed, so a late call sends several reports back to
    // back. Silent periods still advance the schedule, so a sensor made audible again keeps the
    // same report times.
    while (*next_report_ <= now) {
        *next_report_ += period_;
        if (silent) continue;
        sink.send(0, report());
        ++reports_sent_;
    }
}

std::chrono::milliseconds ClimateSensor::next_step_due(std::chrono::milliseconds now) const {
    const auto step = now + std::chrono::milliseconds(1);
    // Never less than 1 ms ahead, so a report time already passed still moves the driver forward.
    return next_report_ ? std::max(*next_report_, step) : step;
}

bool ClimateSensor::receive_output_report(std::chrono::milliseconds, std::span<const std::uint8_t> report) {
    // Every output report is kept for inspection and accepted.
    received_.emplace_back(report.begin(), report.end());
    return true;
}

}  // namespace spiro::device::simulator
