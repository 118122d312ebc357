#pragma once
// The spirometer's own temperature sensor, read by the temperature command: each reply carries a high and
// a low byte, kept in a ring of the last ten replies.
#include <cstdint>

#include "device/command_link.h"
#include "device/device_memory.h"

namespace spiro::device {

// One reply in °C: ((hi AND 7F) × 64 + lo div 4) / 32.
double temperature_reply_celsius(std::uint8_t hi, std::uint8_t lo);

// Stores one temperature reply: the ring position advances (9 wraps to 0), then takes hi and lo.
void store_temperature_reply(DeviceMemory& memory, std::uint8_t hi, std::uint8_t lo);

// The ten ring entries become temp_samples (each logged as "k: value"); the two lowest and the two highest
// are dropped (the first found on a tie); the mean of the remaining six that are above 0 (each logged as
// "E: value"; divided by 1 when none is) goes to temperature_avg, its rounding to temperature_c, which is
// replaced by 22 when above 58.
void average_temperature_ring(DeviceMemory& memory, CommsLog& comms);

}  // namespace spiro::device
