#pragma once
// The command line split before any display is opened: the program's own parameters (the practice system's
// `import FILE RESULTS FLAG ...`), Qt's own options, which Qt takes anywhere on a command line and which go
// to QApplication alone, and anything else that looks like an option, which is refused.
#include <optional>
#include <string>
#include <vector>

namespace spiro::app {

struct ProgramArguments {
    std::vector<std::string> own;  // the program's parameters, in order
    std::vector<std::string> qt;   // Qt's options with their values, in order
    // The first parameter that is an option neither of ours nor of Qt's (or a Qt option without its value).
    std::optional<std::string> refused;
};

// Splits the parameters after the program name. An option is a parameter that starts with "-" and is more
// than "-"; "--" ends the options, so that a file named like one can still be given after it. Qt's options
// are recognised with one dash or two (Qt accepts both), with their value where they take one.
ProgramArguments split_program_arguments(const std::vector<std::string>& args);

// The line that says an option is not one of the program's, for standard error before the usage.
std::string refused_option_text(const std::string& option);

}  // namespace spiro::app
