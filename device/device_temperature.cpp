/*
 * Turns the spirometer's temperature replies into °C and averages the replies kept in a ring.
 * store_temperature_reply puts each reply into the next slot of the high-byte and low-byte rings
 * in DeviceMemory. average_temperature_ring later converts every slot, drops the two lowest and
 * two highest, and averages the rest into temperature_avg and temperature_c. The ring position is
 * the only state carried from one call to the next.
 */
#include "device/device_temperature.h"

#include <array>
#include <cmath>
#include <string>

#include "core/number_text.h"

namespace spiro::device {
namespace {

constexpr int kDroppedEachSide = 2;
constexpr double kLowestSearchStart = 10000;
// One reply is at most (127 × 64 + 63) / 32, about 255.97. So 10000 lies above every sample and
// -1000 below every sample, and each search finds a slot while any slot is left.
constexpr double kHighestSearchStart = -1000;
constexpr std::int32_t kImplausibleAbove = 58;
constexpr std::int32_t kFallbackCelsius = 22;

}  // namespace

double temperature_reply_celsius(std::uint8_t hi, std::uint8_t lo) {
    // The top bit of hi is masked off and lo is divided as an integer. For example, hi 0x05 and lo
    // 0x80 give (5 × 64 + 32) / 32 = 11.0.
    return ((hi & 0x7F) * 64 + lo / 4) / 32.0;
}

void store_temperature_reply(DeviceMemory& memory, std::uint8_t hi, std::uint8_t lo) {
    int pos = memory.temp_ring_pos + 1;
    // A position outside 0..9, such as a negative one, restarts the ring at slot 0, as 9 does.
    if (pos > kTemperatureRingSize - 1 || pos < 0) pos = 0;
    memory.temp_ring_pos = pos;
    memory.temp_ring_hi[static_cast<std::size_t>(pos)] = hi;
    memory.temp_ring_lo[static_cast<std::size_t>(pos)] = lo;
}

void average_temperature_ring(DeviceMemory& memory, CommsLog& comms) {
    auto& samples = memory.temp_samples;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        samples[k] = temperature_reply_celsius(memory.temp_ring_hi[k], memory.temp_ring_lo[k]);
        comms.add_line(std::to_string(k) + ": " + core::format_general(samples[k]));
    }

    std::array<bool, kTemperatureRingSize> dropped{};
    const auto drop_first = [&](double start, auto better) {
        double best = start;
        int found = -1;
        for (int k = 0; k < kTemperatureRingSize; ++k) {
            // The comparison is strict, so on a tie the earliest slot wins. Dropped slots are
            // skipped, so each of the four searches removes a different slot.
            if (!dropped[static_cast<std::size_t>(k)] && better(samples[static_cast<std::size_t>(k)], best)) {
                best = samples[static_cast<std::size_t>(k)];
                found = k;
            }
        }
        if (found >= 0) dropped[static_cast<std::size_t>(found)] = true;
    };
    for (int i = 0; i < kDroppedEachSide; ++i)
        drop_first(kLowestSearchStart, [](double v, double b) { return v < b; });
    for (int i = 0; i < kDroppedEachSide; ++i)
        drop_first(kHighestSearchStart, [](double v, double b) { return v > b; });

    double sum = 0;
    int used = 0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // Samples at or below 0 are not counted in the sum or in `used`.
        if (dropped[k] || !(samples[k] > 0)) continue;
        sum += samples[k];
        ++used;
        comms.add_line("E: " + core::format_general(samples[k]));
    }
    // When no sample counts, the result is 0 / 1 = 0.
    memory.temperature_avg = sum / (used > 0 ? used : 1);
    // Every counted sample is positive, so adding 0.5 and truncating rounds halves up: 23.5
    // becomes 24.
    memory.temperature_c = static_cast<std::int32_t>(std::trunc(memory.temperature_avg + 0.5));
    if (memory.temperature_c > kImplausibleAbove) memory.temperature_c = kFallbackCelsius;
}

}  // namespace spiro::device
