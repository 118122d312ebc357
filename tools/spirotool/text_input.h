#pragma once
// Text files the tool is given (replay scripts, sample series): regular files only, opened without blocking
// and of bounded size, with lines of bounded length, so that a FIFO, a device file or a folder is refused at
// once and no input makes the tool grow without bound.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/file_error_text.h"
#include "core/regular_file.h"

namespace spirotool {

// The lines of `path` (without their line ends), or the reason they cannot be had.
struct TextInput {
    std::vector<std::string> lines;
    std::optional<std::string> error;  // names the file
};

inline TextInput read_text_input(const std::string& path, std::size_t max_bytes, std::size_t max_line) {
    TextInput input;
    const spiro::core::RegularFileBytes read = spiro::core::read_regular_file(path, max_bytes + 1);
    if (!read.ok()) {
        input.error =
            "cannot read " + path + ": " + spiro::core::short_file_error_text(read.error_number, read.reason);
        return input;
    }
    if (read.bytes.size() > max_bytes) {
        input.error = path + " is larger than " + std::to_string(max_bytes) + " bytes";
        return input;
    }
    std::string line;
    for (std::size_t k = 0; k <= read.bytes.size(); ++k) {
        if (k == read.bytes.size() || read.bytes[k] == '\n') {
            if (k < read.bytes.size() || !line.empty()) input.lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        if (line.size() >= max_line) {
            input.error = path + " line " + std::to_string(input.lines.size() + 1) + " is longer than " +
                          std::to_string(max_line) + " characters";
            input.lines.clear();
            return input;
        }
        line.push_back(static_cast<char>(read.bytes[k]));
    }
    return input;
}

}  // namespace spirotool
