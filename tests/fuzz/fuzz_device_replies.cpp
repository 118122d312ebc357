// Device reports between tests: the sixty-five-byte device's idle decoder and the nine-byte device's reply
// decoder, one report after another from the input (first byte: the report's length).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/climate_readings.h"
#include "device/device_memory.h"
#include "device/idle_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::device;
    static DeviceMemory memory;  // large images: kept between runs, cleared below
    memory = DeviceMemory{};
    ClimateReadings climate;
    std::uint8_t status = 0, status2 = 0, label_done = 0;
    std::int32_t ir1_raw = 0, ir2_raw = 0;
    double ir1 = 0, ir2 = 0, temperature = 0;
    IdleDecoderContext context{memory, climate,
                               StatusReportTargets{status, status2, ir1_raw, ir1, ir2_raw, ir2, temperature,
                                                   label_done}};
    std::span input(data, size);
    while (!input.empty()) {
        const std::size_t length = std::min<std::size_t>(input[0] % 66, input.size() - 1);
        const auto report = input.subspan(1, length);
        decode_idle_report(context, report);
        decode_nine_byte_reply(memory, 0, report);
        input = input.subspan(1 + length);
    }
    return 0;
}
