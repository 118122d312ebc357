#pragma once
// The help request every subcommand answers: "--help" or "-h" anywhere among its arguments prints its usage
// on the output and exits 0.
#include <algorithm>
#include <string>
#include <vector>

namespace spirotool {

inline bool asks_for_help(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace spirotool
