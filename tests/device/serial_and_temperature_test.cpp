// Serial-number decoding, hexadecimal texts, and the device temperature ring.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "device/device_temperature.h"
#include "device/serial_number.h"
#include "memory_fakes.h"

namespace spiro::device {
namespace {

TEST(SerialNumber, FromTheEepromImage) {
    DeviceMemory m;
    const std::uint8_t serial[] = {0x01, 0x02, 0xAB, 0x17, 0x05, 0x06, 0x07, 0x08};
    std::copy(std::begin(serial), std::end(serial), m.ee_read_image.begin() + 70);
    ee_get_serial(m);
    EXPECT_EQ(m.serial.device_serial_hex, "0102AB1705060708");
    EXPECT_EQ(m.serial.device_serial_date, 0x17);
    EXPECT_EQ(m.serial.device_serial_number, 0x07 + 0x08 * 256);
    EXPECT_EQ(m.serial.device_serial_bytes[2], 0xAB);
}

TEST(SerialNumber, HexTexts) {
    EXPECT_EQ(byte_to_hex(0x0A), "0A");
    EXPECT_EQ(byte_to_hex(0xFF), "FF");
    const std::uint8_t data[] = {0x01, 0x02, 0xAB};
    EXPECT_EQ(data_to_hex(data), "AB0201");
    EXPECT_EQ(serial_display_text("0011223344556677"), "0011-2233-4455-6677");
    EXPECT_EQ(serial_display_text(""), "");
}

TEST(DeviceTemperature, OneReply) {
    // ((0x0B and 7F) x 64 + 0x40 div 4) / 32 = (704 + 16) / 32 = 22.5; the top bit of hi does not count.
    EXPECT_DOUBLE_EQ(temperature_reply_celsius(0x0B, 0x40), 22.5);
    EXPECT_DOUBLE_EQ(temperature_reply_celsius(0x8B, 0x43), 22.5);
}

void fill_ring(DeviceMemory& m, std::array<int, 10> hi) {
    for (std::size_t k = 0; k < 10; ++k)
        m.temp_ring_hi[k] = static_cast<std::uint8_t>(hi[k]), m.temp_ring_lo[k] = 0;
}

TEST(DeviceTemperature, MeanWithoutTheTwoLowestAndTwoHighest) {
    DeviceMemory m;
    command_test::RecordingDevice log;
    // hi x 64 / 32 = 2 hi: 20 22 24 26 28 30 32 34 22 0. Dropped: 0 and 20 (lowest), 34 and 32 (highest);
    // mean of 22 24 26 28 30 22 = 152 / 6 = 25.333, rounded 25.
    fill_ring(m, {10, 11, 12, 13, 14, 15, 16, 17, 11, 0});
    average_temperature_ring(m, log);
    EXPECT_NEAR(m.temperature_avg, 152.0 / 6, 1e-12);
    EXPECT_EQ(m.temperature_c, 25);
    ASSERT_EQ(log.memo.size(), 16u);
    EXPECT_EQ(log.memo[0], "0: 20");
    EXPECT_EQ(log.memo[10], "E: 22");
    EXPECT_EQ(log.memo[15], "E: 22");

    // Zeros among the six are left out of the mean: 0 0 0 20 22 24 26 28 30 32 -> drop 0, 0, 32, 30;
    // remaining 0 20 22 24 26 28 -> mean of the five above 0 = 120 / 5 = 24.
    log.memo.clear();
    fill_ring(m, {0, 0, 0, 10, 11, 12, 13, 14, 15, 16});
    average_temperature_ring(m, log);
    EXPECT_DOUBLE_EQ(m.temperature_avg, 24);

    // Nothing above 0: divided by 1. Above 58 °C: 22.
    fill_ring(m, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    average_temperature_ring(m, log);
    EXPECT_EQ(m.temperature_avg, 0);
    fill_ring(m, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    average_temperature_ring(m, log);
    EXPECT_EQ(m.temperature_avg, 60);
    EXPECT_EQ(m.temperature_c, 22);
}

TEST(DeviceTemperature, GetTemperatureReadsTenRepliesIntoTheRing) {
    command_test::CommandFixture f;
    command_test::LongReportMemoryFake fake;
    fake.temperature_hi = 0x0B;
    fake.temperature_lo = 0x40;
    f.device.responder = [&] { fake.respond(f.device, f.memory); };
    f.commands.get_temperature();
    EXPECT_EQ(f.memory.temp_ring_pos, 0);  // ten stores from position 0: 1..9, then 0
    EXPECT_DOUBLE_EQ(f.memory.temperature_avg, 22.5);
    EXPECT_EQ(f.memory.temperature_c, 23);
}

}  // namespace
}  // namespace spiro::device

namespace spiro::device {
namespace {

// The maker's serial text from the eight serial bytes.
TEST(MakerSerialText, LettersYearAndFiveDigitNumber) {
    struct Case {
        std::array<std::uint8_t, 8> bytes;
        const char* text;
    } cases[] = {
        // 0x3039 = 12345; year byte 0x0F = 15.
        {{0x41, 0x42, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}, "AB2015 12345"},
        // Byte 2 takes no part; 7 is padded to five digits.
        {{0x41, 0x42, 0x77, 0x0F, 0x07, 0x00, 0x00, 0x00}, "AB2015 00007"},
        // 0x0001869F = 99999: five digits, kept.
        {{0x58, 0x59, 0x00, 0x14, 0x9F, 0x86, 0x01, 0x00}, "XY2020 99999"},
        // 0x000186A0 = 100000 and 0x0012D687 = 1234567: longer than five, left out.
        {{0x58, 0x59, 0x00, 0x14, 0xA0, 0x86, 0x01, 0x00}, "XY2020 "},
        {{0x41, 0x42, 0x00, 0x0F, 0x87, 0xD6, 0x12, 0x00}, "AB2015 "},
    };
    for (const Case& c : cases) EXPECT_EQ(find_new_cumbra_serial(c.bytes), c.text);
}

// Bytes 0 and 1 that are no printable Windows-1252 character (control codes 00..1F and 7F, the undefined
// codes 81, 8D, 8F, 90, 9D) give no character: the text is stored in consultations and printed.
TEST(MakerSerialText, BytesThatAreNoPrintableCharacterAreLeftOut) {
    struct Case {
        std::array<std::uint8_t, 8> bytes;
        const char* text;
    } cases[] = {
        // The simulated spiro 100: 10 is a control code, 20 a blank; 0x17 = 23; 0x05390000 = 87621632 has
        // eight digits and is left out.
        {{0x10, 0x20, 0x30, 0x17, 0x00, 0x00, 0x39, 0x05}, " 2023 "},
        // A nine-byte device keeps its number 0x04D2 = 1234 in bytes 0 and 1: 04 is a control code, D2 the
        // letter O with grave; year byte 0; 0x78563412 = 2018915346 has ten digits.
        {{0x04, 0xD2, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78},
         "\xD2"
         "2000 "},
        // NUL before a letter; 0x3039 = 12345.
        {{0x00, 0x41, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}, "A2015 12345"},
        {{0x7F, 0x81, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}, "2015 12345"},
        {{0x8D, 0x8F, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}, "2015 12345"},
        // 80 (the euro sign) is printable, 90 and 9D are undefined; 1F is the last control code.
        {{0x80, 0x90, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00},
         "\x80"
         "2015 12345"},
        {{0x9D, 0x1F, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00}, "2015 12345"},
    };
    for (const Case& c : cases) EXPECT_EQ(find_new_cumbra_serial(c.bytes), c.text);
}

}  // namespace
}  // namespace spiro::device
