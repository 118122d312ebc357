/*
 * Reads a subcommand's arguments into an ordered list of options and operands with getopt_long,
 * plus helpers over that list. parse_arguments builds a getopt option table from the OptionSpec
 * names and parses copies of the arguments. Each option is recorded under its "--name" and each
 * operand with an empty option name, and the first error ends parsing. operands and last_value
 * read the list back. action_file_operand combines parsing, the operand check and bad_command_line
 * for commands of the form "ACTION FILE".
 */
#include "options.h"

#include <getopt.h>

#include <charconv>

namespace spirotool {

ParsedArguments parse_arguments(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                                Operands operands) {
    std::vector<option> table;
    for (const OptionSpec& wanted : options) {
        // getopt_long matches long names without their dashes, so a leading "--" is skipped. The
        // table points into the OptionSpec strings, which must stay alive for this call.
        const char* name = wanted.name + (std::string_view(wanted.name).starts_with("--") ? 2 : 0);
        // With a null flag and val 0, getopt_long returns 0 for every long option and reports
        // which one through index.
        table.push_back({name, wanted.takes_value ? required_argument : no_argument, nullptr, 0});
    }
    // The all-null entry ends the table for getopt_long.
    table.push_back({nullptr, 0, nullptr, 0});

    // getopt_long may reorder its argv: it gets copies. "-" first: operands come back in their place (code
    // 1), whatever POSIXLY_CORRECT says; ":" next: a missing value is told from an unknown option.
    std::vector<std::string> copies{"spirotool"};
    // getopt_long never reads element 0, so a program name goes first.
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into copies, so copies must not grow or be reallocated after this loop.
    for (std::string& copy : copies) argv.push_back(copy.data());
    argv.push_back(nullptr);

    ParsedArguments parsed;
    opterr = 0;  // the messages are ours
    optind = 0;  // 0, not 1: glibc starts afresh, as each call parses a new command line
    const int argc = static_cast<int>(copies.size());
    int index = -1;
    while (true) {
        // index is reset on each round; a return of 0 that leaves it at -1 falls to the error
        // branch instead of reading table[-1].
        index = -1;
        const int code = getopt_long(argc, argv.data(), "-:", table.data(), &index);
        if (code == -1) break;
        // Code 1 is an operand, returned in place because the option string starts with "-".
        if (code == 1) {
            parsed.items.push_back({"", optarg});
        } else if (code == 0 && index >= 0) {
            // A flag has a null optarg and is stored with an empty value.
            parsed.items.push_back({std::string("--") + table[index].name, optarg ? optarg : ""});
        } else {
            // The argument getopt_long stopped at, without any "=value"; a short option by its letter.
            std::string given = optopt != 0 ? std::string{'-', static_cast<char>(optopt)}
                                            : copies[static_cast<std::size_t>(optind - 1)];
            // A "=" tells a known flag given a value apart from an unknown option: for a known
            // flag "--quiet", "--quiet=1" becomes "--quiet takes no value".
            const bool had_value = given.find('=') != std::string::npos;
            given = given.substr(0, given.find('='));
            bool known = false;
            for (const option* o = table.data(); o->name; ++o)
                known = known || given == "--" + std::string(o->name);
            // The ":" in the option string makes getopt_long return ':' for a missing value
            // instead of '?'.
            if (code == ':')
                parsed.error = given + " needs a value";
            else if (known && had_value)
                parsed.error = given + " takes no value";
            else
                parsed.error = "unknown option '" + given + "'";
            // Parsing stops at the first error; the items read before it are kept.
            return parsed;
        }
    }
    // Operands after "--".
    for (int k = optind; k < argc; ++k) parsed.items.push_back({"", copies[static_cast<std::size_t>(k)]});
    // For a command without operands, only the first operand is reported.
    if (operands == Operands::none) {
        for (const Argument& item : parsed.items) {
            if (item.is_operand()) {
                parsed.error = "unexpected argument '" + item.value + "'";
                break;
            }
        }
    }
    return parsed;
}

std::vector<std::string> operands(const ParsedArguments& parsed) {
    std::vector<std::string> found;
    for (const Argument& item : parsed.items) {
        if (item.is_operand()) found.push_back(item.value);
    }
    return found;
}

int bad_command_line(std::ostream& err, std::string_view command, std::string_view problem,
                     std::string_view usage) {
    err << "spirotool " << command << ": " << problem << '\n' << usage;
    return 2;
}

std::optional<std::string> action_file_operand(const std::vector<std::string>& args, std::string_view command,
                                               std::string_view action, std::string_view usage,
                                               std::ostream& err) {
    // No option specs are passed, so any "--x" is reported as an unknown option.
    const ParsedArguments parsed = parse_arguments(args, {}, Operands::allowed);
    if (parsed.error) {
        bad_command_line(err, command, *parsed.error, usage);
        return std::nullopt;
    }
    const std::vector<std::string> given = operands(parsed);
    // There must be exactly two operands, and the first must be the action: "show a b" and "dump
    // a" are both refused.
    if (given.size() != 2 || given[0] != action) {
        bad_command_line(err, command, "expected " + std::string(action) + " FILE", usage);
        return std::nullopt;
    }
    return given[1];
}

// A later option overrides an earlier one: "--age 30 --age 40" gives "40".
std::optional<std::string> last_value(const ParsedArguments& parsed, std::string_view option) {
    std::optional<std::string> value;
    for (const Argument& item : parsed.items) {
        if (item.option == option) value = item.value;
    }
    return value;
}

bool parse_int(std::string_view text, int& value) {
    // from_chars accepts a leading "-" but no "+" or blanks, and it fails on overflow. The end
    // check refuses trailing text such as "40x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace spirotool
