// Report lengths from report descriptors, counted with the report id byte as the platform counts them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hid/report_descriptor.h"

namespace spiro::platform::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A vendor-defined device with one input and one output report of `data_bytes` bytes and no report ids,
// the shape of the spirometers (64 bytes) and of the nine-byte device (8 bytes).
Bytes vendor_descriptor(std::uint8_t data_bytes) {
    return {0x06, 0x00,       0xFF,        // usage page (vendor FF00)
            0x09, 0x01,                    // usage 1
            0xA1, 0x01,                    // collection (application)
            0x15, 0x00,                    // logical minimum 0
            0x26, 0xFF,       0x00,        // logical maximum 255
            0x75, 0x08,                    // report size 8 bits
            0x95, data_bytes,              // report count
            0x09, 0x01,       0x81, 0x02,  // usage, input (data, variable, absolute)
            0x95, data_bytes,              // report count
            0x09, 0x01,       0x91, 0x02,  // usage, output
            0xC0};                         // end collection
}

TEST(ReportDescriptor, UnnumberedReportsCountOneByteForTheReportId) {
    const auto sixty_four = parse_report_lengths(vendor_descriptor(64));
    ASSERT_TRUE(sixty_four);
    EXPECT_EQ(sixty_four->input, 65u);
    EXPECT_EQ(sixty_four->output, 65u);
    EXPECT_EQ(sixty_four->feature, 0u);
    EXPECT_FALSE(sixty_four->numbered);

    const auto eight = parse_report_lengths(vendor_descriptor(8));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->input, 9u);
    EXPECT_EQ(eight->output, 9u);
}

TEST(ReportDescriptor, NumberedReportsTakeTheLongestReportOfEachKind) {
    const Bytes descriptor = {0x75, 0x08,                           // 8-bit fields
                              0x85, 0x01, 0x95, 0x08, 0x81, 0x02,   // id 1: 8 input bytes
                              0x85, 0x02, 0x95, 0x20, 0x81, 0x02,   // id 2: 32 input bytes
                              0x85, 0x01, 0x95, 0x10, 0x91, 0x02,   // id 1: 16 output bytes
                              0x85, 0x03, 0x95, 0x04, 0xB1, 0x02};  // id 3: 4 feature bytes
    const auto lengths = parse_report_lengths(descriptor);
    ASSERT_TRUE(lengths);
    EXPECT_TRUE(lengths->numbered);
    EXPECT_EQ(lengths->input, 33u);
    EXPECT_EQ(lengths->output, 17u);
    EXPECT_EQ(lengths->feature, 5u);
}

TEST(ReportDescriptor, BitFieldsPushPopAndLongItems) {
    const Bytes descriptor = {0x75, 0x01, 0x95, 0x03, 0x81, 0x02,  // 3 one-bit fields
                              0x75, 0x05, 0x95, 0x01, 0x81, 0x03,  // 5 bits of padding: 1 byte so far
                              0x75, 0x08, 0x95, 0x04, 0xA4,        // push (8 bits x 4)
                              0x97, 0x10, 0x00, 0x00, 0x00,        // report count 16 in a 4-byte item
                              0x81, 0x02,                          // 16 bytes
                              0xB4,                                // pop: 8 bits x 4 again
                              0x81, 0x02,                          // 4 bytes
                              0xFE, 0x02, 0x10, 0xAA, 0xBB,        // a long item, skipped
                              0x91, 0x02};                         // output: 4 bytes
    const auto lengths = parse_report_lengths(descriptor);
    ASSERT_TRUE(lengths);
    EXPECT_EQ(lengths->input, 1u + 16u + 4u + 1u);
    EXPECT_EQ(lengths->output, 5u);
}

TEST(ReportDescriptor, MalformedDescriptorsAreRefused) {
    const std::vector<Bytes> malformed = {
        {0x75, 0x08, 0x26, 0xFF},  // a two-byte item with one byte left
        {0xB4},                    // pop without push
        {0xFE, 0x05, 0x10, 0x01},  // a long item running past the end
        {0xFE},                    // a long item without its header
    };
    for (const auto& descriptor : malformed)
        EXPECT_FALSE(parse_report_lengths(descriptor)) << descriptor.size();
    EXPECT_TRUE(parse_report_lengths(Bytes{}));
}

}  // namespace
}  // namespace spiro::platform::hid
