#pragma once
// A simulated device for the HID layer's tests: every `period` it sends a 64-byte report whose first four
// bytes count the reports sent (little-endian, from 0), and it keeps every output report written to it.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/hid/simulated_device_model.h"

namespace spiro::test {

class CountingModel : public platform::hid::SimulatedDeviceModel {
  public:
    explicit CountingModel(std::string product = "Counter",
                           std::chrono::milliseconds period = std::chrono::milliseconds(4))
        : period_(period) {
        description_.identity.product = std::move(product);
        description_.identity.vendor_id = 0x1234;
        description_.identity.product_id = 0x5678;
        description_.identity.version_number = 0x0112;
    }

    platform::hid::SimulatedDeviceDescription& description_to_change() { return description_; }
    platform::hid::SimulatedDeviceDescription description() const override { return description_; }

    void advance_to(std::chrono::milliseconds now, platform::hid::ReportSink& sink) override {
        if (!streaming || now.count() % period_.count() != 0) return;
        std::uint8_t report[64] = {};
        for (int i = 0; i < 4; ++i) report[i] = static_cast<std::uint8_t>(sent >> (8 * i));
        ++sent;
        sink.send(0, report);
    }

    bool receive_output_report(std::chrono::milliseconds, std::span<const std::uint8_t> report) override {
        written.emplace_back(report.begin(), report.end());
        return accept_writes;
    }

    bool streaming = true;
    bool accept_writes = true;
    std::uint32_t sent = 0;
    std::vector<std::vector<std::uint8_t>> written;

  private:
    std::chrono::milliseconds period_;
    platform::hid::SimulatedDeviceDescription description_;
};

// The counter carried by a report of a CountingModel.
inline std::uint32_t report_counter(std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(data[static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

}  // namespace spiro::test
