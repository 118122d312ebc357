#pragma once
// The program's answers that need no window: `--help` and `--version` as the first parameter print to
// standard output and end the program before any display is opened. The help text is also the body of the
// manual page (spirometer.1), which the build makes from `spirometer --help`.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace spiro::app {

// The text `spirometer --help` prints.
std::string help_text();

// When `args` (the parameters after the program name) start with --help, -h or --version: prints the
// answer to `out` and returns the exit status (0). Otherwise prints nothing and returns nothing: the
// parameters are the practice system's and the program starts.
std::optional<int> answer_information_option(const std::vector<std::string>& args, std::ostream& out);

}  // namespace spiro::app
