#pragma once
// Owner data kept in the spirometer (name, three address lines, phone) and the nine-byte device's sector
// memory test. None of these has a caller in the program; they serve service work.
#include <array>
#include <cstdint>

#include "device/device_commands.h"

namespace spiro::device {

// The five owner texts from flash 0x5100 .. 0x5500 into memory.owner, logged to the diagnostics memo.
void ff_read_owner_control(DeviceCommands& commands);
// The five owner texts from the nine-byte device's sectors 20..24.
void read_owner_control(DeviceCommands& commands);

using MemoryTestPattern = std::array<std::uint8_t, 8>;
// Eight random bytes, each 0..254.
MemoryTestPattern random_memory_test_pattern();
// Writes the pattern to sector 51 and reads it back, up to six rounds; true when one of the first five
// rounds read it back unchanged. Logs "W: " with the pattern and "R: " with each read.
bool test_memory(DeviceCommands& commands, const MemoryTestPattern& pattern);

}  // namespace spiro::device
