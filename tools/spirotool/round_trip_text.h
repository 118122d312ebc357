#pragma once
// The shortest text that reads back as exactly the same double ("0.1", "2.42155393340212e-11"), whatever
// the locale: service output that must show every bit of a value.
#include <charconv>
#include <string>

namespace spirotool {

inline std::string round_trip_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace spirotool
