#pragma once
// How memory reads and writes of the sixty-five-byte device are cut into requests: EEPROM bursts of 50
// bytes, and flash chunks of at most 50 bytes that never cross a 64-byte block.
#include <array>
#include <vector>

namespace spiro::device {

inline constexpr int kEepromReadRequests = 5;  // a read burst always asks for 5 × 50 bytes

// The EEPROM range check of both bursts: 0 <= address <= 255, 1 <= count <= 255, address + count <= 256.
bool eeprom_range_ok(int address, int count);

// The five request addresses of a read burst: address, address + 50, .. address + 200, each modulo 256.
std::array<int, kEepromReadRequests> eeprom_read_addresses(int address);

struct MemoryChunk {
    int address = 0;        // device address of the chunk's first byte
    int length = 0;         // 1..50
    int source_offset = 0;  // position of its first byte within the whole request
};

// The write burst's requests for a checked range: 50 bytes each, the last one the rest (none when the
// count is a multiple of 50).
std::vector<MemoryChunk> eeprom_write_chunks(int address, int count);

// Flash chunks of start .. start + count - 1: a new chunk begins after 50 bytes of the current one and at
// every address divisible by 64 other than start. Empty for count below 1.
std::vector<MemoryChunk> flash_chunks(int start, int count);

}  // namespace spiro::device
