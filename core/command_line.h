#pragma once
// The command line an outside practice system starts the program with: up to six parameters,
//   1 command ("import"), 2 import file, 3 results file, 4 flag file, 5 "lock" / "unlock", 6 "formon" /
//   "formoff".
// Keywords (1, 5, 6) are kept lower-cased and compared lower-cased; file paths (2, 3, 4) are kept exactly as
// given, because file names on Linux are case-sensitive. Parameters after the sixth are ignored.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::core {

struct CoreState;

struct CommandLine {
    static constexpr int kMaxParameters = 6;

    std::uint8_t command_line_mode = 0;  // 1 when the program was started with at least one parameter
    std::array<std::string, kMaxParameters> given;  // the parameters as given (empty when missing)
    std::string param_command;                      // 1, lower-cased
    std::string param_import_file;                  // 2, as given
    std::string param_results_file;                 // 3, as given
    std::string param_flag_file;                    // 4, as given
    std::string param_lock;                         // 5, lower-cased
    std::string param_form;                         // 6, lower-cased
    std::uint8_t command_line_done = 0;             // 1 once the command-line import has run
    std::uint8_t import_file_found = 0;             // 1 when the import file exists
};

// Lower-cases the ASCII letters; other bytes stay.
std::string ascii_lower(std::string_view text);

// True when `parameter`, lower-cased, is `keyword` (given in lower case).
bool is_keyword(std::string_view parameter, std::string_view keyword);

// Reads the parameters (without the program name) into core.command_line and sets core.limited_mode:
// with parameters it becomes 0, then 1 when a fifth parameter is "lock" (any case); without parameters it
// keeps its value.
void read_command_line(const std::vector<std::string>& arguments, CoreState& core);

}  // namespace spiro::core
