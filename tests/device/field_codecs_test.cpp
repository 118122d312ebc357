// Texts, dates and integers in device memory: the EEPROM/flash encodings and the sector encodings, written
// and read back through small memory stand-ins.
#include "device/field_codecs.h"

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "memory_fakes.h"

namespace spiro::device {
namespace {

using command_test::CommandFixture;

struct LongReportFixture : CommandFixture {
    command_test::LongReportMemoryFake fake;
    LongReportFixture() {
        device.responder = [this] { fake.respond(device, memory); };
    }
};

struct NineByteFixture : CommandFixture {
    command_test::NineByteMemoryFake fake;
    NineByteFixture() {
        device.responder = [this] { fake.respond(device, memory); };
    }
    void put_sector(int sector, std::initializer_list<int> bytes) {
        std::size_t i = 0;
        for (const int b : bytes)
            fake.sectors[static_cast<std::size_t>(sector)][i++] = static_cast<std::uint8_t>(b);
    }
};

TEST(EepromCodecs, TextsInTheImage) {
    DeviceMemory m;
    const std::string twenty(20, 'x');
    m.ee_read_image[10] = 20;
    std::copy(twenty.begin(), twenty.end(), m.ee_read_image.begin() + 11);
    EXPECT_EQ(ee_read_pic_string(m, 10), twenty);
    m.ee_read_image[10] = 21;
    EXPECT_EQ(ee_read_pic_string(m, 10), std::nullopt);
    m.ee_read_image[10] = 0;
    EXPECT_EQ(ee_read_pic_string(m, 10), std::nullopt);
    EXPECT_EQ(ee_read_pic_string(m, 600), std::nullopt);
}

TEST(EepromCodecs, WritesGoToTheImagesAndTheDevice) {
    LongReportFixture f;
    f.fake.eeprom.fill(0);
    ee_write_pic_string(f.commands, 20, "Owner");
    EXPECT_EQ(f.memory.ee_write_image[20], 5);
    EXPECT_EQ(f.memory.ee_read_image[25], 'r');
    EXPECT_EQ(f.fake.eeprom[20], 5);
    EXPECT_EQ(f.fake.eeprom[21], 'O');
    EXPECT_EQ(f.device.writes.at(0)[5], 6);  // length byte and five characters

    // A date written with year 1999 is stored as 2000: day, month, year little-endian.
    ee_write_pic_date(f.commands, 80, {1999, 13, 0});
    EXPECT_EQ(f.fake.eeprom[80], 1);
    EXPECT_EQ(f.fake.eeprom[81], 12);
    EXPECT_EQ(f.fake.eeprom[82], 0xD0);
    EXPECT_EQ(f.fake.eeprom[83], 0x07);

    ee_write_pic_longint(f.commands, 100, 760);
    EXPECT_EQ(f.fake.eeprom[100], 0xF8);
    EXPECT_EQ(f.fake.eeprom[101], 0x02);

    // Read back through a read burst.
    f.commands.h_read_eeprom(0, 250);
    EXPECT_EQ(ee_read_pic_longint(f.memory, 100), 760);
    EXPECT_EQ(ee_read_pic_date(f.memory, f.device, 80), (DeviceDate{2000, 12, 1}));
    EXPECT_EQ(f.device.memo.back(), "ee_read_pic_data: 2000 12 1");
    EXPECT_EQ(ee_read_pic_string(f.memory, 20), "Owner");

    // A text that does not fit below 256 changes nothing and sends nothing.
    f.device.clear();
    ee_write_pic_string(f.commands, 250, "too long");
    EXPECT_EQ(f.memory.ee_write_image[250], 0);
    EXPECT_TRUE(f.device.writes.empty());
}

TEST(EepromCodecs, DatesReadAreClampedAndMustExist) {
    CommandFixture f;
    const auto put = [&](int day, int month, int year) {
        f.memory.ee_read_image[40] = static_cast<std::uint8_t>(day);
        f.memory.ee_read_image[41] = static_cast<std::uint8_t>(month);
        f.memory.ee_read_image[42] = static_cast<std::uint8_t>(year & 0xFF);
        f.memory.ee_read_image[43] = static_cast<std::uint8_t>(year >> 8);
    };
    put(40, 0, 3050);
    EXPECT_EQ(ee_read_pic_date(f.memory, f.device, 40), (DeviceDate{2999, 1, 31}));
    EXPECT_EQ(f.device.memo.back(), "ee_read_pic_data: 2999 1 31");
    put(31, 2, 2024);  // in range part by part, but no such day
    EXPECT_EQ(ee_read_pic_date(f.memory, f.device, 40), std::nullopt);
    put(29, 2, 2024);
    EXPECT_EQ(ee_read_pic_date(f.memory, f.device, 40), (DeviceDate{2024, 2, 29}));
}

TEST(FlashCodecs, TextsAtThePageStart) {
    LongReportFixture f;
    ff_write_pic_string(f.commands, 0x5100, "Clinic");
    EXPECT_EQ(f.fake.flash[0x5100], 6);
    EXPECT_EQ(f.fake.flash[0x5106], 'c');
    EXPECT_EQ(ff_read_pic_string(f.commands, 0x5100), "Clinic");
    EXPECT_EQ(ff_read_pic_string(f.commands, 0x5200), std::nullopt);  // erased: length FF
    f.fake.flash[0x5300] = 40;
    EXPECT_EQ(ff_read_pic_string(f.commands, 0x5300)->size(), 40u);
}

TEST(SectorCodecs, TextRoundTripAndItsRefusals) {
    NineByteFixture f;
    write_pic_string(f.commands, 20, "Dr Who");
    EXPECT_EQ(f.fake.sectors[20][0], 6);
    EXPECT_EQ(f.fake.sectors[20][1], 0);
    EXPECT_EQ(f.fake.sectors[20][2], 'D');
    EXPECT_EQ(read_pic_string(f.commands, 20), "Dr Who");

    f.put_sector(21, {3, 1, 'a', 'b', 'c'});  // byte 1 not 0: empty
    EXPECT_EQ(read_pic_string(f.commands, 21), "");
    f.put_sector(22, {0, 0, 'a'});
    EXPECT_EQ(read_pic_string(f.commands, 22), "");

    // "----" is read again, five reads at most; each read is one 8-byte read (two chunks) and one of 6.
    f.put_sector(23, {4, 0, '-', '-', '-', '-'});
    f.fake.sector_reads = 0;
    EXPECT_EQ(read_pic_string(f.commands, 23), "----");
    EXPECT_EQ(f.fake.sector_reads, 5 * 3);

    // Longer texts are cut to 250 characters.
    write_pic_string(f.commands, 24, std::string(300, 'y'));
    EXPECT_EQ(f.fake.sectors[24][0], 250);
    EXPECT_EQ(read_pic_string(f.commands, 24), std::string(250, 'y'));
}

TEST(SectorCodecs, IntegersAndDates) {
    NineByteFixture f;
    write_pic_longint(f.commands, 30, -123456);
    EXPECT_EQ(read_pic_longint(f.commands, 30), -123456);

    write_pic_date(f.commands, 31, {1999, 6, 15});
    EXPECT_EQ(read_pic_date(f.commands, 31), (DeviceDate{2000, 6, 15}));
    EXPECT_EQ(f.memory.sector_date_valid, 0);

    struct Case {
        int day, month, year;
        std::optional<DeviceDate> expected;
        int corrected;
        std::string memo;
    };
    for (const Case& c : {Case{0, 0, 1999, DeviceDate{2000, 1, 1}, 1, "32  1999 0 0"},
                          Case{32, 13, 3000, DeviceDate{2100, 12, 28}, 1, "32  3000 13 32"},
                          Case{30, 2, 2023, std::nullopt, 0, "32  2023 2 30"},
                          Case{31, 12, 2030, DeviceDate{2030, 12, 31}, 0, "32  2030 12 31"}}) {
        SCOPED_TRACE(c.memo);
        f.put_sector(32, {c.day, c.month, c.year & 0xFF, c.year >> 8});
        EXPECT_EQ(read_pic_date(f.commands, 32), c.expected);
        EXPECT_EQ(f.memory.sector_date_valid, c.corrected);
        EXPECT_EQ(f.device.memo.back(), c.memo);
    }
}

}  // namespace
}  // namespace spiro::device
