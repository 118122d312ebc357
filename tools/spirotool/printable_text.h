#pragma once
// Texts printed one value a line: control characters and "\" written as \xNN, so that a value never breaks
// its line and the escape itself stays readable.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp1252.h"

namespace spirotool {

// Control characters and "\" as \xNN; every other byte as it is (for texts that are UTF-8 already, such as
// names on disk).
inline std::string escaped_controls(std::string_view text) {
    std::string plain;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            plain += code;
        } else {
            plain += c;
        }
    }
    return plain;
}

// A Windows-1252 text as UTF-8 with its controls escaped.
inline std::string printable_text(std::string_view text_1252) {
    return escaped_controls(spiro::platform::cp1252_to_utf8(text_1252));
}

}  // namespace spirotool
