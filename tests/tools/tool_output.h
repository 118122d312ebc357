#pragma once
// Runs a spirotool command as the command table calls it and reads what it printed: one name=value line
// per value.
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace spiro::test {

using ToolCommand = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct ToolOutput {
    int status = 0;
    std::map<std::string, std::string> values;  // the name=value lines
    std::vector<std::string> names;             // their names in the order printed
    std::vector<std::string> other_lines;       // lines without '='
    std::string error;                          // what the command wrote to its error stream

    double number(const std::string& name) const { return std::stod(values.at(name)); }
};

inline ToolOutput run_tool(ToolCommand command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ToolOutput run;
    run.status = command(args, out, err);
    run.error = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            run.other_lines.push_back(line);
            continue;
        }
        run.names.push_back(line.substr(0, equals));
        run.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return run;
}

}  // namespace spiro::test
