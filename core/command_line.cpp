/*
 * Turns the argument list into the shared core state's CommandLine record: it copies up to six
 * parameters, lower-cases the keyword ones and derives limited_mode from the fifth.
 */
#include "core/command_line.h"

#include <algorithm>

#include "core/core_state.h"

namespace spiro::core {

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool is_keyword(std::string_view parameter, std::string_view keyword) {
    return ascii_lower(parameter) == keyword;
}

void read_command_line(const std::vector<std::string>& arguments, CoreState& core) {
    CommandLine& line = core.command_line;
    // Resetting first also clears command_line_done and import_file_found, so the one-shot import
    // can run again after a re-read.
    line = CommandLine{};
    if (arguments.empty()) return;

    line.command_line_mode = 1;
    // Slots past the given count stay empty strings, so the reads of indexes 1 to 5 below stay
    // inside the array.
    const std::size_t count = std::min<std::size_t>(arguments.size(), CommandLine::kMaxParameters);
    std::copy_n(arguments.begin(), count, line.given.begin());
    line.param_command = ascii_lower(line.given[0]);
    line.param_import_file = line.given[1];
    line.param_results_file = line.given[2];
    line.param_flag_file = line.given[3];
    line.param_lock = ascii_lower(line.given[4]);
    line.param_form = ascii_lower(line.given[5]);

    core.limited_mode = 0;
    if (count >= 5) {
        if (line.param_lock == "lock") core.limited_mode = 1;
        if (line.param_lock == "unlock") core.limited_mode = 0;
    }
}

}  // namespace spiro::core
