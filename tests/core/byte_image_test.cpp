/*
 * Exercises ByteImage, a fixed-size byte buffer read and written at byte offsets. 32-bit integers
 * and doubles are stored little-endian at any offset, and a uint16 fills the low two bytes of a
 * four-byte slot. Text sits at one offset with its length as an int32 at another. Reads past the
 * end give zero or a shorter text, while writes past the end throw std::out_of_range.
 */
#include "core/byte_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace spiro::core {
namespace {

TEST(ByteImage, Int32IsLittleEndianAtItsOffset) {
    ByteImage image(16);
    // -2 at offset 5 fills bytes 5..8 with FE FF FF FF and leaves byte 4 at 0; 0x01020304 at
    // offset 9 then puts 04 in byte 9 and 01 in byte 12.
    image.put_int32(5, -2);  // 0xFFFFFFFE
    image.put_int32(9, 0x01020304);
    EXPECT_EQ(image.bytes()[4], 0);
    EXPECT_EQ(image.bytes()[5], 0xFE);
    EXPECT_EQ(image.bytes()[6], 0xFF);
    EXPECT_EQ(image.bytes()[8], 0xFF);
    EXPECT_EQ(image.bytes()[9], 0x04);
    EXPECT_EQ(image.bytes()[12], 0x01);
    EXPECT_EQ(image.get_int32(5), -2);
    EXPECT_EQ(image.get_int32(9), 0x01020304);
}

TEST(ByteImage, Uint16FillsTheFirstTwoBytesOfItsSlotAndKeepsTheOtherTwo) {
    ByteImage image(8);
    image.bytes()[2] = 0xAA;
    image.bytes()[3] = 0xBB;
    // 2016 is 0x07E0, so byte 0 gets E0 and byte 1 gets 07; bytes 2 and 3 keep AA and BB, so the
    // slot write touches only two bytes.
    image.put_uint16_slot(0, 2016);  // 0x07E0
    EXPECT_EQ(image.bytes()[0], 0xE0);
    EXPECT_EQ(image.bytes()[1], 0x07);
    EXPECT_EQ(image.bytes()[2], 0xAA);
    EXPECT_EQ(image.bytes()[3], 0xBB);
    EXPECT_EQ(image.get_uint16_slot(0), 2016);
}

TEST(ByteImage, DoubleIsTheIeeeBitPatternLittleEndian) {
    ByteImage image(12);
    // 1.0 has the bit pattern 0x3FF0000000000000: six zero bytes at 3..8, then F0 at 9 and 3F at
    // 10.
    image.put_double(3, 1.0);  // 0x3FF0000000000000
    for (int i = 3; i < 9; ++i) EXPECT_EQ(image.bytes()[i], 0) << i;
    EXPECT_EQ(image.bytes()[9], 0xF0);
    EXPECT_EQ(image.bytes()[10], 0x3F);
    EXPECT_EQ(image.get_double(3), 1.0);
    image.put_double(0, -0.1);
    EXPECT_EQ(image.get_double(0), -0.1);
}

TEST(ByteImage, TextLongerThanItsRoomIsCutAndItsStoredLengthIsTheRoom) {
    ByteImage image(40);
    image.bytes()[14] = 'Z';  // first byte after the room must stay
    // Room 10 cuts the 15-character text to "African SA" and stores 10 as its length at offset 0,
    // not 15; byte 14, just past the room, keeps its 'Z'.
    image.put_text(4, 0, 10, "African SANS451");
    EXPECT_EQ(image.get_int32(0), 10);
    EXPECT_EQ(std::memcmp(image.bytes().data() + 4, "African SA", 10), 0);
    EXPECT_EQ(image.bytes()[14], 'Z');
    EXPECT_EQ(image.get_text(4, 0, 10), "African SA");
}

TEST(ByteImage, StoredTextLengthIsClampedToRoomAndToTheImage) {
    ByteImage image(20);
    image.put_bytes(8, reinterpret_cast<const std::uint8_t*>("abcdefghijkl"), 12);
    struct Case {
        std::int32_t stored_length;
        std::size_t room;
        const char* expected;
    } cases[] = {
        {3, 10, "abc"},              // within room
        {15, 10, "abcdefghij"},      // longer than room
        {1000000000, 100, "abcdefghijkl"},  // longer than the image: stops at its end
        {-1, 10, ""},                // negative counts as 0
        {0, 10, ""},
    };
    // The same twelve letters at offset 8 are read through different stored lengths: the length is
    // capped by the room and by the image's end (20 - 8 = 12 bytes), and a negative length gives
    // empty text.
    for (const auto& c : cases) {
        image.put_int32(0, c.stored_length);
        EXPECT_EQ(image.get_text(8, 0, c.room), c.expected) << c.stored_length;
    }
    EXPECT_EQ(image.get_text(25, 0, 10), "") << "text offset beyond the image";
}

TEST(ByteImage, ReadsOutsideTheImageGiveZeroAndWritesOutsideThrow) {
    ByteImage image(6);
    image.put_int32(0, 7);
    EXPECT_EQ(image.get_int32(4), 0);  // two bytes inside (zero), two outside
    EXPECT_EQ(image.get_double(100), 0.0);
    // An offset so large that adding the int32's width would pass the largest size_t still reads
    // 0.
    EXPECT_EQ(image.get_int32(std::numeric_limits<std::size_t>::max() - 1), 0);
    // put_int32 at 3 needs bytes 3..6 of a six-byte image, and put_text at 2 with room 10 needs
    // bytes up to 11; both throw.
    EXPECT_THROW(image.put_int32(3, 1), std::out_of_range);
    EXPECT_THROW(image.put_text(2, 0, 10, "long text"), std::out_of_range);
}

}  // namespace
}  // namespace spiro::core
