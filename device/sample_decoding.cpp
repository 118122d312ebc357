/*
 * Decodes a report's four samples from eight six-bit-masked bytes; the sixty-five-byte path copies
 * report bytes 7..14 into old_report_bytes and then reuses the nine-byte decode.
 */
#include "device/sample_decoding.h"

namespace spiro::device {

void decode_nine_byte_samples(DecodedSamples& d) {
    for (int b = 1; b <= 8; ++b) d.old_report_bytes[static_cast<std::size_t>(b)] &= 0x3F;
    for (int k = 0; k < kSamplesPerReport; ++k) {
        // High 18 and low 48 give 1200, and the sample is (1200 + 2) / 4 = 300.
        const auto high = d.old_report_bytes[static_cast<std::size_t>(2 * k + 1)];
        const auto low = d.old_report_bytes[static_cast<std::size_t>(2 * k + 2)];
        d.old_sample_raw12[static_cast<std::size_t>(k)] = six_bit_pair(high, low);
        d.old_sample_raw[static_cast<std::size_t>(k)] = sample_from_raw12(six_bit_pair(high, low));
    }
}

void decode_sixty_five_byte_samples(DecodedSamples& d, const RingSlot& report) {
    for (int b = 1; b <= 8; ++b) {
        d.old_report_bytes[static_cast<std::size_t>(b)] =
            report[static_cast<std::size_t>(kSixtyFiveByteFirstSampleByte + b - 1)] & 0x3F;
    }
    decode_nine_byte_samples(d);
}

}  // namespace spiro::device
