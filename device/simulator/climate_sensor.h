#pragma once
// A simulated climate device ("Cumbra climate") or weather station ("Weather Station", or the
// "Orvo Weather Station" the program lists but never binds). It streams one sixty-five-byte report every
// period from the moment it is attached: pressure at report byte 17, humidity at 19 (on its own scale),
// infrared temperature 2 at 40, 41 and infrared temperature 1 at 42, 43. It takes output reports and
// ignores them.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/simulator/status_fields.h"
#include "platform/hid/simulated_device_model.h"

namespace spiro::device::simulator {

class ClimateSensor : public platform::hid::SimulatedDeviceModel {
  public:
    enum class Kind { climate_device, weather_station, orvo_weather_station };
    static constexpr std::size_t kReportLength = 65;

    explicit ClimateSensor(Kind kind = Kind::climate_device,
                           std::chrono::milliseconds period = std::chrono::milliseconds(250));

    Environment& environment() { return environment_; }
    platform::hid::DeviceIdentity& identity() { return identity_; }
    bool silent = false;  // sends nothing
    std::size_t reports_sent() const { return reports_sent_; }
    const std::vector<std::vector<std::uint8_t>>& received() const { return received_; }

    // The report's data bytes for the environment now (report byte k at [k - 1]).
    std::vector<std::uint8_t> report() const;

    platform::hid::SimulatedDeviceDescription description() const override;
    void advance_to(std::chrono::milliseconds now, platform::hid::ReportSink& sink) override;
    // The next report's step (the next step before the first, which sets the reports' times).
    std::chrono::milliseconds next_step_due(std::chrono::milliseconds now) const override;
    bool receive_output_report(std::chrono::milliseconds now, std::span<const std::uint8_t> report) override;

  private:
    platform::hid::DeviceIdentity identity_;
    std::chrono::milliseconds period_;
    Environment environment_;
    std::optional<std::chrono::milliseconds> next_report_;
    std::size_t reports_sent_ = 0;
    std::vector<std::vector<std::uint8_t>> received_;
};

}  // namespace spiro::device::simulator
