// Byte layouts of every command against the command layouts, byte by byte. Each case starts from an output
// report full of 0xEE left by an earlier command: bytes a command does not set must go out as 0.
#include "device/command_layouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "command_fixture.h"

namespace spiro::device {
namespace {

using command_test::report_of;

// Each case's fill writes one command into the buffer and returns the length that command reports.
// The expected bytes are padded with zeros to the full buffer size before they are compared.
struct LayoutCase {
    const char* name;
    std::function<int(OutputReportBuffer&)> fill;
    std::size_t length;
    std::vector<std::uint8_t> expected;  // report id first, `length` bytes; bytes beyond stay 0
};

// Returns n consecutive byte values, so payload_of(0x40, 16) gives 0x40 to 0x4F. The values wrap
// past 255 because iota counts in uint8_t.
std::vector<std::uint8_t> payload_of(int first_value, int n) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(n));
    std::iota(p.begin(), p.end(), static_cast<std::uint8_t>(first_value));
    return p;
}

// Copies p into the report from index at and returns the changed copy, so an expected report can
// be built inside the case table. The caller must keep at + p.size() within the report.
std::vector<std::uint8_t> with_payload(std::vector<std::uint8_t> report, int at,
                                       const std::vector<std::uint8_t>& p) {
    std::copy(p.begin(), p.end(), report.begin() + at);
    return report;
}

TEST(CommandLayouts, EveryCommandSetsItsBytesAndClearsTheRest) {
    // The 50-byte payload fills a whole EEPROM chunk, matching count byte 50. The 16-byte payload
    // is a partial chunk with count 16.
    const auto p50 = payload_of(1, 50);
    const auto p16 = payload_of(0x40, 16);
    // Ten bytes match the count of 10 the radio-base write expects in byte 5.
    const std::array<std::uint8_t, 10> rf = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::vector<LayoutCase> cases = {
        {"cmd_idle", [](auto& o) { return cmd_idle(o); }, 65, report_of(65, {})},
        {"cmd_set_charge_rate high", [](auto& o) { return cmd_set_charge_rate(o, 0); }, 65,
         report_of(65, {{30, 0x81}, {31, 0x81}, {32, 0x81}, {33, 0x81}})},
        {"cmd_set_charge_rate medium", [](auto& o) { return cmd_set_charge_rate(o, 1); }, 65,
         report_of(65, {{30, 0x81}, {31, 0x81}, {32, 0x80}, {33, 0x81}})},
        {"cmd_set_charge_rate low", [](auto& o) { return cmd_set_charge_rate(o, 2); }, 65,
         report_of(65, {{30, 0x81}, {31, 0x81}, {32, 0x80}, {33, 0x80}})},
        // Another rate sets no rate bytes: they go out as 0.
        {"cmd_set_charge_rate other", [](auto& o) { return cmd_set_charge_rate(o, 7); }, 65,
         report_of(65, {{30, 0x81}, {31, 0x81}})},
        {"cmd_start_v4", [](auto& o) { return cmd_start_v4(o); }, 65, report_of(65, {{2, 0x04}})},
        {"cmd_eeprom_read", [](auto& o) { return cmd_eeprom_read(o, 174); }, 65,
         report_of(65, {{1, 0x01}, {2, 0x03}, {4, 174}, {5, 50}})},
        {"cmd_eeprom_write 50", [&](auto& o) { return cmd_eeprom_write(o, 110, p50); }, 65,
         with_payload(report_of(65, {{1, 0x01}, {2, 0x04}, {4, 110}, {5, 50}}), 15, p50)},
        {"cmd_eeprom_write 16", [&](auto& o) { return cmd_eeprom_write(o, 35, p16); }, 65,
         with_payload(report_of(65, {{1, 0x01}, {2, 0x04}, {4, 35}, {5, 16}}), 15, p16)},
        // Flash 0x5130: page 0x51, block 0, offset 48.
        {"cmd_flash_read", [](auto& o) { return cmd_flash_read(o, flash_location(0x5130), 16); }, 65,
         report_of(65, {{1, 0x01}, {2, 0x01}, {3, 0x51}, {4, 0}, {5, 16}, {6, 48}})},
        // Flash 0x51C5: page 0x51, block 192, offset 5.
        {"cmd_flash_write", [&](auto& o) { return cmd_flash_write(o, flash_location(0x51C5), p16); }, 65,
         with_payload(report_of(65, {{1, 0x01}, {2, 0x02}, {3, 0x51}, {4, 192}, {5, 16}, {6, 5}}), 15, p16)},
        {"cmd_temperature_read", [](auto& o) { return cmd_temperature_read(o); }, 65,
         report_of(65, {{1, 0x01}, {2, 0x05}})},
        {"cmd_pixel_write", [](auto& o) { return cmd_pixel_write(o, 0x12, 0x34); }, 65,
         report_of(65, {{1, 0x01}, {2, 0x09}, {20, 0x12}, {21, 0x34}})},
        {"cmd_rf_eeprom_read", [](auto& o) { return cmd_rf_eeprom_read(o, 250); }, 65,
         report_of(65, {{1, 0x01}, {2, 0x03}, {4, 250}, {5, 0x0A}})},
        // Radio-base payload one byte later than the EEPROM write's.
        {"cmd_rf_eeprom_write", [&](auto& o) { return cmd_rf_eeprom_write(o, 64, 10, rf); }, 65,
         with_payload(report_of(65, {{1, 0x01}, {2, 0x04}, {4, 64}, {5, 10}}), 16,
                      std::vector<std::uint8_t>(rf.begin(), rf.end()))},
        {"cmd_old_stream", [](auto& o) { return cmd_old_stream(o); }, 9, report_of(9, {{1, 0x20}})},
        {"cmd_old_serial", [](auto& o) { return cmd_old_serial(o); }, 9,
         report_of(9, {{1, 0xC5}, {2, 0xC5}})},
        {"cmd_old_bank_read 2", [](auto& o) { return cmd_old_bank_read(o, 2); }, 9,
         report_of(9, {{1, 0xA1}, {2, 0x01}, {4, 0x02}, {5, 0x16}, {6, 0x17}, {7, 0x18}, {8, 0x19}})},
        {"cmd_old_bank_read 3", [](auto& o) { return cmd_old_bank_read(o, 3); }, 9,
         report_of(9, {{1, 0xA1}, {2, 0x01}, {4, 0x03}, {5, 0x16}, {6, 0x17}, {7, 0x18}, {8, 0x19}})},
        {"cmd_old_bank_fill", [](auto& o) { return cmd_old_bank_fill(o, 4, {8, 7, 6, 5}); }, 9,
         report_of(9, {{1, 0xA1}, {2, 0x01}, {4, 0x04}, {5, 8}, {6, 7}, {7, 6}, {8, 5}})},
        {"cmd_old_sector_write", [](auto& o) { return cmd_old_sector_write(o, 60, 80); }, 9,
         report_of(9, {{1, 0xE1}, {2, 60}, {3, 80}, {4, 0x04}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}})},
        {"cmd_old_sector_read", [](auto& o) { return cmd_old_sector_read(o, 61, 8); }, 9,
         report_of(9, {{1, 0xD1}, {2, 61}, {3, 8}, {4, 0x04}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}})},
    };
    // Each case gets a fresh buffer, so one case's bytes cannot leak into the next.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutputReportBuffer out;
        // Starting from 0xEE makes any byte the command leaves unset show up as a mismatch instead
        // of passing as 0.
        out.fill(0xEE);
        // The returned length must be 65 for the long commands and 9 for the old ones.
        EXPECT_EQ(c.fill(out), static_cast<int>(c.length));
        std::vector<std::uint8_t> expected = c.expected;
        // The padding extends the check past the command's length: bytes 9 onward of a nine-byte
        // command must be 0 too.
        expected.resize(out.size(), 0);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), expected);
    }
}

// The high byte of the address gives the page. The cases split the low byte into its top two bits
// as the block and its low six bits as the offset. For example, 0x517F gives page 0x51, and its
// low byte 0x7F = 64 + 63 gives block 64 and offset 63.
TEST(CommandLayouts, FlashAddressesGivePageBlockAndOffset) {
    struct Case {
        int address;
        int page, block, offset;
    };
    // The cases step across every block boundary of a page (0x00, 0x40, 0x80) and end at the last
    // byte 0xFF, which gives block 192 and offset 63.
    for (const Case& c :
         {Case{0x5100, 0x51, 0, 0}, Case{0x5130, 0x51, 0, 48}, Case{0x5140, 0x51, 64, 0},
          Case{0x517F, 0x51, 64, 63}, Case{0x5180, 0x51, 128, 0}, Case{0x55FF, 0x55, 192, 63}}) {
        SCOPED_TRACE(c.address);
        const FlashLocation at = flash_location(c.address);
        EXPECT_EQ(at.page, c.page);
        EXPECT_EQ(at.block, c.block);
        EXPECT_EQ(at.offset, c.offset);
    }
}

}  // namespace
}  // namespace spiro::device
