#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace spirotool {

// Runs "spirotool ARGS...": ARGS[0] names the subcommand, the rest go to it.
// Every subcommand prints its results as name=value lines on `out`.
int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spirotool
