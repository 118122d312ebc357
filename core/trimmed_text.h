#pragma once
// Blanks around a text: a typed or stored field is compared and stored without them.
#include <string>
#include <string_view>

namespace spiro::core {

// The text without blanks and control characters (every byte up to the space) at either end; what lies
// between stays as it is. Windows-1252 letters above 127 are never blanks.
inline std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace spiro::core
