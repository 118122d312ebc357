/*
 * Builds 64-byte report data from four samples in the layouts the sample decoder reads. Each
 * sample becomes a 12-bit value split into two six-bit bytes, and the sixty-five-byte layout adds
 * a status byte and three motion axes; bytes not set stay 0.
 */
#include "device/report_builder.h"

#include <algorithm>

namespace spiro::device {

// Sample 300 gives 1200; 1024 would give 4096 and is held at 4094, which still decodes to (4094 +
// 2) / 4 = 1024; a negative sample gives 0.
std::int32_t raw12_for_sample(std::int32_t sample) {
    return std::clamp(sample * 4, 0, 4094);
}

namespace {

// Raw 1200 puts 18 at report byte first_report_byte and 48 at the next (1200 = 18 × 64 + 48).
void put_sample(ReportData& data, int first_report_byte, std::int32_t sample) {
    const std::int32_t raw12 = raw12_for_sample(sample);
    data[static_cast<std::size_t>(first_report_byte - 1)] = static_cast<std::uint8_t>(raw12 / 64);
    data[static_cast<std::size_t>(first_report_byte)] = static_cast<std::uint8_t>(raw12 % 64);
}

// Value 509 gives 127 and 64: the low two bits go to the top of the second byte.
void put_axis(ReportData& data, int first_report_byte, std::int32_t value) {
    const std::int32_t v = std::clamp(value, 0, 1023);
    data[static_cast<std::size_t>(first_report_byte - 1)] = static_cast<std::uint8_t>(v / 4);
    data[static_cast<std::size_t>(first_report_byte)] = static_cast<std::uint8_t>((v % 4) * 64);
}

}  // namespace

ReportData sixty_five_byte_report(const std::array<std::int32_t, kSamplesPerReport>& samples,
                                  std::uint8_t status, const MotionAxes& motion) {
    ReportData data{};
    data[0] = status;
    for (int k = 0; k < kSamplesPerReport; ++k) {
        put_sample(data, kSixtyFiveByteFirstSampleByte + 2 * k, samples[static_cast<std::size_t>(k)]);
    }
    put_axis(data, 33, motion.x);
    put_axis(data, 35, motion.y);
    put_axis(data, 37, motion.z);
    return data;
}

ReportData nine_byte_report(const std::array<std::int32_t, kSamplesPerReport>& samples) {
    ReportData data{};
    for (int k = 0; k < kSamplesPerReport; ++k) {
        put_sample(data, kNineByteFirstSampleByte + 2 * k, samples[static_cast<std::size_t>(k)]);
    }
    return data;
}

}  // namespace spiro::device
