/*
 * Pure arithmetic that splits device memory ranges into request chunks.
 */
#include "device/memory_chunks.h"

#include "device/command_layouts.h"
#include "device/memory_map.h"

namespace spiro::device {

// Example: address 200 passes with count 56 but not with 57, since 200 + 57 exceeds 256.
bool eeprom_range_ok(int address, int count) {
    return address >= 0 && address <= memory_map::kEepromSize - 1 && count >= 1 &&
           count <= memory_map::kEepromSize - 1 && address + count <= memory_map::kEepromSize;
}

std::array<int, kEepromReadRequests> eeprom_read_addresses(int address) {
    std::array<int, kEepromReadRequests> addresses{};
    // Addresses wrap at 256, so a burst from 100 asks for 100, 150, 200, 250 and 44.
    for (int k = 0; k < kEepromReadRequests; ++k) addresses[k] = (address + kMaxPayload * k) % 256;
    return addresses;
}

std::vector<MemoryChunk> eeprom_write_chunks(int address, int count) {
    std::vector<MemoryChunk> chunks;
    for (int k = 0; k <= count / kMaxPayload; ++k) {
        const int offset = kMaxPayload * k;
        // Example: count 120 gives 50, 50 and 20 bytes; count 100 skips its empty third chunk.
        const int n = k == count / kMaxPayload ? count - offset : kMaxPayload;
        if (n > 0) chunks.push_back({address + offset, n, offset});
    }
    return chunks;
}

std::vector<MemoryChunk> flash_chunks(int start, int count) {
    std::vector<MemoryChunk> chunks;
    if (count < 1) return chunks;
    chunks.push_back({start, 0, 0});
    int in_chunk = 0;
    for (int a = start; a < start + count; ++a) {
        // Example: start 40, count 100 gives chunks of 24, 50, 14 and 12 bytes at 40, 64, 114 and
        // 128.
        const bool block_start = a % memory_map::kFlashBlockSize == 0 && a != start;
        if (in_chunk == kMaxPayload || block_start) {
            chunks.push_back({a, 0, a - start});
            in_chunk = 0;
        }
        ++in_chunk;
        chunks.back().length = in_chunk;
    }
    return chunks;
}

}  // namespace spiro::device
