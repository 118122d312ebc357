#pragma once
// The command line of every subcommand, read by one parser (glibc's getopt_long), so that every command
// takes its options the same way ("--name value" or "--name=value", anywhere among its operands, "--" ending
// the options) and says what is wrong in the same words, prefixed by the same "spirotool COMMAND: ".
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spirotool {

// One option a command knows: its name with the leading "--", and whether a value follows it.
struct OptionSpec {
    const char* name;
    bool takes_value = true;
};

// One argument in the order given: an option with its value (empty for a flag), or an operand (`option`
// empty).
struct Argument {
    std::string option;
    std::string value;
    bool is_operand() const { return option.empty(); }
};

struct ParsedArguments {
    std::vector<Argument> items;
    std::optional<std::string> error;  // "unknown option '--x'", "--x needs a value", "--x takes no value"
};

// Whether a command takes operands besides its options; one that takes none refuses them.
enum class Operands { none, allowed };

ParsedArguments parse_arguments(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                                Operands operands = Operands::none);

// The operands, in order.
std::vector<std::string> operands(const ParsedArguments& parsed);

// Writes "spirotool COMMAND: PROBLEM" and then `usage` to `err`; returns 2, the exit status of a bad command
// line.
int bad_command_line(std::ostream& err, std::string_view command, std::string_view problem,
                     std::string_view usage);

// The FILE of a command line "ACTION FILE" (of a command without options), or nothing once a bad command
// line has been reported on `err` (exit status 2).
std::optional<std::string> action_file_operand(const std::vector<std::string>& args, std::string_view command,
                                               std::string_view action, std::string_view usage,
                                               std::ostream& err);

// The value of the last `option` given, or nothing.
std::optional<std::string> last_value(const ParsedArguments& parsed, std::string_view option);

// Whether `text` is one whole decimal integer (a leading "-" allowed; no "+", no spaces), read into `value`.
bool parse_int(std::string_view text, int& value);

}  // namespace spirotool
