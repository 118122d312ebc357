/*
 * Checks the conversions between Windows-1252 and UTF-8: each byte from 0x80 to 0xFF survives a
 * round trip, known characters map both ways, and characters with no Windows-1252 form become
 * question marks.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace spiro::platform {
namespace {

TEST(Cp1252, EveryHighByteRoundTripsThroughUtf8) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(one)), one) << std::hex << b;
    }
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252_to_utf8("\x80"), "\u20AC");         // euro sign
    EXPECT_EQ(cp1252_to_utf8("M\xFC" "ller"), "M\u00FCller");
    EXPECT_EQ(cp1252_to_utf8("\x96"), "\u2013");         // en dash
    EXPECT_EQ(utf8_to_cp1252("Jos\u00E9 \u2019"), "Jos\xE9 \x92");
}

TEST(Cp1252, CharactersWithoutA1252FormBecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_cp1252("\u03A9x"), "?x");        // Greek omega
    EXPECT_EQ(utf8_to_cp1252("\xF0\x9F\x98\x80"), "?"); // emoji, four bytes
    // The lead byte 0xC3 has no continuation byte, yet it still yields one question mark instead
    // of vanishing.
    EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");           // truncated sequence
}

}  // namespace
}  // namespace spiro::platform
