/*
 * Checks the two sample decoders. The sixty-five-byte decoder reads eight bytes from a ring slot,
 * while the nine-byte decoder works on bytes already in old_report_bytes. Each pairs six-bit bytes
 * into four 12-bit samples and scales them to 10 bits with rounding. The last test builds reports
 * with the report builder and decodes them back, confirming that encoder and decoder agree.
 */
#include "device/sample_decoding.h"

#include <gtest/gtest.h>

#include "device/report_builder.h"

namespace spiro::device {
namespace {

TEST(SampleDecoding, SixtyFiveByteReportTakesTheLowSixBitsOfBytesSevenToFourteen) {
    RingSlot slot{};
    const std::uint8_t bytes[] = {0x45, 0x3F, 0x00, 0x01, 0x3F, 0x3F, 0x80, 0x40};
    for (int i = 0; i < 8; ++i) slot[static_cast<std::size_t>(7 + i)] = bytes[i];
    slot[6] = 0xFF;  // neighbours are not read
    slot[15] = 0xFF;
    DecodedSamples d;
    // Slot index equals report byte number, so slot bytes 7 to 14 are report bytes 7 to 14.
    decode_sixty_five_byte_samples(d, slot);
    // 0x45 masks to 5: 5 × 64 + 63 = 383; 0 × 64 + 1 = 1; 63 × 64 + 63 = 4095; 0x80 and 0x40 mask to 0.
    EXPECT_EQ(d.old_sample_raw12, (std::array<std::int32_t, 4>{383, 1, 4095, 0}));
    // trunc(383 / 4 + 0.5) = 96, trunc(0.75) = 0, trunc(1024.25) = 1024.
    EXPECT_EQ(d.old_sample_raw, (std::array<std::int32_t, 4>{96, 0, 1024, 0}));
    // The masked bytes are also kept in old_report_bytes from index 1: 0x45 is stored as 0x05 and
    // 0x80 as 0.
    EXPECT_EQ(d.old_report_bytes[1], 0x05);
    EXPECT_EQ(d.old_report_bytes[7], 0x00);
}

TEST(SampleDecoding, NineByteReportDecodesBytesOneToEightInPlace) {
    DecodedSamples d;
    const std::uint8_t bytes[] = {0xC2, 0x02, 0x01, 0x3F, 0x00, 0x02, 0x10, 0x00};
    for (int i = 0; i < 8; ++i) d.old_report_bytes[static_cast<std::size_t>(i + 1)] = bytes[i];
    decode_nine_byte_samples(d);
    // 0xC2 masks to 2: 2 × 64 + 2 = 130 → trunc(33.0) = 33; 1 × 64 + 63 = 127 → trunc(32.25) = 32;
    // 2 → trunc(1.0) = 1; 16 × 64 = 1024 → 256.
    EXPECT_EQ(d.old_sample_raw12, (std::array<std::int32_t, 4>{130, 127, 2, 1024}));
    EXPECT_EQ(d.old_sample_raw, (std::array<std::int32_t, 4>{33, 32, 1, 256}));
    EXPECT_EQ(d.old_report_bytes[1], 0x02);
}

TEST(SampleDecoding, BuiltReportsDecodeToTheirSamples) {
    const std::array<std::int32_t, 4> samples{0, 512, 1023, 1024};
    const ReportData wide = sixty_five_byte_report(samples, 0xC8);
    RingSlot slot{};
    // The offset of one leaves slot byte 0 unused; slot[1] still holds 0xC8 after decoding, so the
    // decoder does not alter the slot.
    std::copy(wide.begin(), wide.end(), slot.begin() + 1);
    DecodedSamples d;
    decode_sixty_five_byte_samples(d, slot);
    EXPECT_EQ(d.old_sample_raw, samples);
    EXPECT_EQ(slot[1], 0xC8);

    const ReportData narrow = nine_byte_report(samples);
    DecodedSamples n;
    // The built bytes go in from index 1, the layout the nine-byte decoder reads in place.
    std::copy_n(narrow.begin(), 10, n.old_report_bytes.begin() + 1);
    decode_nine_byte_samples(n);
    EXPECT_EQ(n.old_sample_raw, samples);
}

}  // namespace
}  // namespace spiro::device
