// A simulated spirometer's kept memory from outside: a file it takes is written back as it was read, and
// reads back to the same pages.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/simulator/kept_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::device::simulator;
    std::string error;
    const auto pages = decode_kept_memory(std::span(data, size), error);
    if (!pages) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const auto written = encode_kept_memory(*pages);
    const auto again = decode_kept_memory(written, error);
    if (!again || again->size() != pages->size()) __builtin_trap();
    for (std::size_t k = 0; k < pages->size(); ++k) {
        const KeptPage& a = (*pages)[k];
        const KeptPage& b = (*again)[k];
        if (a.memory != b.memory || a.page != b.page || a.bytes != b.bytes) __builtin_trap();
    }
    return 0;
}
