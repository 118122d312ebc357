// The factory tool's serial numbers, access word and full reset over a fake spirometer memory.
#include "device/factory_tool.h"

#include <gtest/gtest.h>

#include "device/serial_display.h"
#include "fake_spirometer_memory.h"

namespace spiro::device {
namespace {

// Each press counts up the serial's last byte from 1 to 255 and wraps to 0 on the 256th, while
// bytes 4 and 5 take the date's year minus 2000 and its month, and byte 0 stays "0".
TEST(FactoryTool, SerialIncrementRunsOneTo255ThenZero) {
    std::int32_t clicks = 0;
    SerialEdits edits;
    for (int press = 1; press <= 256; ++press) {
        press_serial(clicks, {2026, 12, 12}, edits);
        ASSERT_EQ(edits.regular[7], std::to_string(press % 256)) << press;
    }
    EXPECT_EQ(edits.regular[4], "26");
    EXPECT_EQ(edits.regular[5], "12");
    EXPECT_EQ(edits.regular[0], "0");

    // Out-of-range dates are clamped: 1999 gives year 0, 2300 gives 255, month 13 gives 12 and day
    // 40 gives 31.
    const struct {
        CalendarDate date;
        const char *year, *month, *day;
    } dates[] = {{{1999, 1, 1}, "0", "1", "1"}, {{2300, 13, 40}, "255", "12", "31"}};
    for (const auto& d : dates) {
        press_serial(clicks, d.date, edits);
        EXPECT_EQ(edits.regular[4], d.year);
        EXPECT_EQ(edits.regular[5], d.month);
        EXPECT_EQ(edits.regular[6], d.day);
    }
}

TEST(FactoryTool, SerialLayouts) {
    SerialEdits edits;
    // regular_serial reverses the eight fields into the byte order, so field 7 becomes byte 0; 260
    // & 0xFF = 4.
    edits.regular = {"1", "2", "3", "260", "26", "12", "31", "7"};  // 260 keeps its low byte 4
    EXPECT_EQ(regular_serial(edits), (SerialBytes{7, 31, 12, 26, 4, 3, 2, 1}));
    EXPECT_EQ(second_format_serial(edits), (SerialBytes{0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00}));
    // The number fills bytes 4..7 little-endian: 0x70, 0x11, 0x01, 0x00; a one-letter type leaves
    // byte 1 at zero.
    edits.number = "70000";  // 0x00011170
    edits.type = "S";
    EXPECT_EQ(second_format_serial(edits), (SerialBytes{0x53, 0x00, 0x00, 0x0D, 0x70, 0x11, 0x01, 0x00}));
    // serial_hex writes each byte as two upper-case hex digits, in byte order.
    EXPECT_EQ(serial_hex(SerialBytes{0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0xAB}), "534F000D010000AB");

    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } integers[] = {{"00001", 1}, {" 12 ", 12}, {"-3", -3},         {"", {}},
                    {"1a", {}},   {"x", {}},    {"99999999999", {}}};
    for (const auto& i : integers) EXPECT_EQ(edit_integer(i.text), i.value) << i.text;
    // One unparsable field is enough to make the whole layout fail.
    edits.regular[2] = "3x";
    EXPECT_FALSE(regular_serial(edits));
    edits.year = "twenty";
    EXPECT_FALSE(second_format_serial(edits));
}

// No configured word never matches, an empty configured word does not match empty input, and the
// comparison is exact in case and length.
TEST(FactoryTool, AccessWordMustBeConfiguredAndExact) {
    EXPECT_FALSE(access_word_matches("anything", std::nullopt));
    EXPECT_FALSE(access_word_matches("", std::string()));
    EXPECT_TRUE(access_word_matches("Word12345", std::string("Word12345")));
    EXPECT_FALSE(access_word_matches("word12345", std::string("Word12345")));
    EXPECT_FALSE(access_word_matches("Word1234", std::string("Word12345")));
}

TEST(FactoryTool, FullResetClearsTheEepromWritesTheSerialAndTheDefaultCalibration) {
    fakes::FakeSpirometer spirometer;  // EEPROM starts as FF
    DeviceState state;
    std::vector<std::string> progress;
    const SerialBytes regular{7, 31, 12, 26, 0, 0, 0, 0};
    full_reset(spirometer, state, 4, regular, [&](const std::string& text) { progress.push_back(text); });
    // The reset reports its progress as these seven texts, in this order.
    EXPECT_EQ(progress, (std::vector<std::string>{"10%", "20%", "30%", "40%", "50%", "60%", "80%"}));
    ASSERT_GE(spirometer.eeprom_writes.size(), 3u);
    EXPECT_EQ(spirometer.eeprom_writes[0].address, 0);
    // The first write zeroes addresses 0..254 in one block; the second puts the serial at 70..77.
    EXPECT_EQ(spirometer.eeprom_writes[0].bytes, std::vector<std::uint8_t>(255, 0));
    EXPECT_EQ(spirometer.eeprom_writes[1].address, 70);
    EXPECT_EQ(spirometer.eeprom[255], 0xFF);  // address 255 is not part of the reset
    for (int a = 70; a < 78; ++a) EXPECT_EQ(spirometer.eeprom[a], regular[a - 70]) << a;
    EXPECT_EQ(state.memory.serial.device_serial_hex, "071F0C1A00000000");
    // Factory and normal sets both end up as the same built-in default, which is not zero.
    EXPECT_EQ(state.factory_ecoef[0], state.normal_ecoef[0]);
    EXPECT_NE(state.factory_ecoef[0], 0);  // the built-in default set

    // Then the second format over it.
    write_serial(spirometer, state, 4, SerialBytes{0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00});
    const std::uint8_t expected[] = {0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00};
    for (int a = 70; a < 78; ++a) EXPECT_EQ(spirometer.eeprom[a], expected[a - 70]) << a;
    EXPECT_EQ(state.memory.serial.device_serial_hex, "534F000D01000000");

    // The nine-byte device has no EEPROM: only its calibration sectors are written.
    fakes::FakeSpirometer nine_byte;
    DeviceState other;
    // Hardware version 0 selects the sector path, so no EEPROM write happens and no serial text is
    // set.
    full_reset(nine_byte, other, 0, regular, {});
    EXPECT_TRUE(nine_byte.eeprom_writes.empty());
    EXPECT_FALSE(nine_byte.sector_writes.empty());
    EXPECT_EQ(other.memory.serial.device_serial_hex, "");
}

}  // namespace
}  // namespace spiro::device

namespace spiro::device {
namespace {

TEST(SerialDisplay, HardwarePageTexts) {
    // The hex text is cut into four groups of four characters joined by dashes; short text leaves
    // the missing groups empty.
    EXPECT_EQ(serial_groups("534F000D01000000"), "534F-000D-0100-0000");
    EXPECT_EQ(serial_groups("534F00"), "534F-00--");
    EXPECT_EQ(serial_bytes_text({0x41, 0x42, 0, 0x0F, 0x39, 0x30, 0, 0}), "65 66 0 15 57 48 0 0");
    // 0x3039 = 12345; 0x0F4240 = 1000000 has seven digits and is left out.
    EXPECT_EQ(oem_serial_text({0x41, 0x42, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}), "AB2015 12345");
    EXPECT_EQ(oem_serial_text({0x41, 0x42, 0x00, 0x0F, 0x40, 0x42, 0x0F, 0x00}), "AB2015 ");
    EXPECT_EQ(oem_serial_text({0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00}), "SO2013 00001");
}

}  // namespace
}  // namespace spiro::device
