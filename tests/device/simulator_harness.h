#pragma once
// Drives one simulated device through the HID layer by raw bytes, as the program does, and decodes what
// comes back with the report layouts' own formulas (written here, apart from the simulator's encoders).
#include <bit>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::test {

using Bytes = std::vector<std::uint8_t>;

class SimulatorHarness {
  public:
    explicit SimulatorHarness(std::shared_ptr<platform::hid::SimulatedDeviceModel> model) {
        bus.attach(std::move(model));
        device = controller.check_out(0);
        device->set_input_report_callback([this](std::uint8_t id, std::span<const std::uint8_t> data) {
            report_ids.push_back(id);
            times.push_back(bus.now());
            reports.emplace_back(data.begin(), data.end());
        });
    }

    platform::hid::WriteResult send(const Bytes& report) { return device->write_output_report(report); }
    void run(std::chrono::milliseconds duration) { bus.run_for(duration); }
    // Reports received so far, and forgets them.
    std::vector<Bytes> take() {
        times.clear();
        report_ids.clear();
        return std::exchange(reports, {});
    }

    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController controller{bus};
    std::shared_ptr<platform::hid::HidDevice> device;
    std::vector<Bytes> reports;  // data bytes: report byte k at [k - 1]
    std::vector<std::uint8_t> report_ids;
    std::vector<std::chrono::milliseconds> times;  // virtual time of each report's delivery
};

// An output report of `length` bytes (report id 0) with the given report bytes set, all others 0.
inline Bytes output_report(std::size_t length,
                           std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Bytes report(length, 0);
    for (const auto& [index, value] : bytes) report.at(index) = value;
    return report;
}

// Report byte k of a received report (data without the id byte).
inline std::uint8_t rb(const Bytes& data, std::size_t k) {
    return data.at(k - 1);
}

// A sample pair: value = (high AND 0x3F) × 64 + (low AND 0x3F), sample = trunc(value / 4 + 0.5).
inline int decode_sample(std::uint8_t high, std::uint8_t low) {
    const int value = (high & 0x3F) * 64 + (low & 0x3F);
    return static_cast<int>(value / 4.0 + 0.5);
}

// The four samples of a sixty-five-byte report (bytes 7..14) or of a nine-byte report (bytes 1..8).
inline std::vector<int> samples_65(const Bytes& data) {
    std::vector<int> samples;
    for (std::size_t k = 7; k <= 13; k += 2) samples.push_back(decode_sample(rb(data, k), rb(data, k + 1)));
    return samples;
}
inline std::vector<int> samples_9(const Bytes& data) {
    std::vector<int> samples;
    for (std::size_t k = 1; k <= 7; k += 2) samples.push_back(decode_sample(rb(data, k), rb(data, k + 1)));
    return samples;
}

// Replies of a sixty-five-byte device: byte 1 with bit 0 set.
inline std::vector<Bytes> replies_65(const std::vector<Bytes>& reports) {
    std::vector<Bytes> replies;
    for (const auto& r : reports) {
        if ((rb(r, 1) & 0x01) != 0) replies.push_back(r);
    }
    return replies;
}

// Replies of the nine-byte device: r0 (report byte 1) is the marker A1, which no sample byte can be.
inline std::vector<Bytes> replies_9(const std::vector<Bytes>& reports) {
    std::vector<Bytes> replies;
    for (const auto& r : reports) {
        if (rb(r, 1) == 0xA1) replies.push_back(r);
    }
    return replies;
}

// A little-endian double from eight bytes.
inline double le_double(const std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    return std::bit_cast<double>(bits);
}

}  // namespace spiro::test
