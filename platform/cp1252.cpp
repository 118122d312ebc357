/*
 * Converts between Windows-1252 bytes and UTF-8. Bytes below 0x80 and from 0xA0 up are their own
 * code points, and the 32 bytes 0x80..0x9F are looked up in a table in both directions. Decoding
 * to UTF-8 turns every byte into a code point. Encoding turns any code point outside the table and
 * the identity ranges, and any malformed sequence, into "?".
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace spiro::platform {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the range 0xA0..0xFF equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t code_point_of(unsigned char byte) {
    // Byte 0xE9 lies outside 0x80..0x9F and is returned unchanged as U+00E9.
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

// Every value from the table or the identity ranges is below 0x10000, so three bytes are enough:
// U+00E9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char byte_of(char32_t cp) {
    // Otherwise a linear search of the 32 entries runs: a code point found at index i gives byte
    // 0x80 + i.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    // The lead byte's high bits give the number of continuation bytes and its low payload bits. A
    // stray continuation byte, or a lead from 0xF8 up, yields U+FFFD after consuming only itself.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A sequence cut off at the end, or broken by a non-continuation byte, ends here with i
        // left on that byte, so the byte is decoded next.
        if (i >= text.size()) return 0xFFFD;
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    // The output starts at the input's size; each byte from 0x80 up grows to two or three output
    // bytes.
    out.reserve(text.size());
    for (char c : text) append_utf8(out, code_point_of(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_utf8_as_cp1252(text, out);
    return out;
}

void append_utf8_as_cp1252(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        // A run of ASCII bytes is the same in both: copied at once.
        std::size_t ascii_end = i;
        while (ascii_end < text.size() && static_cast<unsigned char>(text[ascii_end]) < 0x80) ++ascii_end;
        // The ASCII run is copied in one append call.
        out.append(text, i, ascii_end - i);
        i = ascii_end;
        // After the run, one non-ASCII sequence is decoded and replaced by one byte: 0xC3 0xA9
        // becomes 0xE9.
        if (i < text.size()) out += byte_of(next_code_point(text, i));
    }
}

}  // namespace spiro::platform
