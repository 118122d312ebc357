#pragma once
// The attached spirometer's generation, the device link's `hardware_version`: which reports it sends, which
// commands it takes and whether it has a memory the program reads and writes.
#include <cstdint>

namespace spiro::core {

inline constexpr std::uint8_t kNineByteGeneration = 0;       // nine-byte reports
inline constexpr std::uint8_t kSixtyFiveByteGeneration = 4;  // sixty-five-byte reports and device memory
inline constexpr std::uint8_t kVer5Generation = 5;  // the "Ver5" model: sixty-five-byte reports, no memory

// Every generation before the sixty-five-byte one speaks the nine-byte reports.
constexpr bool is_nine_byte_generation(int hardware_version) {
    return hardware_version < kSixtyFiveByteGeneration;
}
// The generations that send sixty-five-byte reports.
constexpr bool is_sixty_five_byte_generation(int hardware_version) {
    return hardware_version == kSixtyFiveByteGeneration || hardware_version == kVer5Generation;
}

}  // namespace spiro::core
