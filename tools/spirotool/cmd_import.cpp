// spirotool import show FILE: reads a practice system's import file as the program does and prints the 31
// import values as name=value lines (the key lower-cased with "_" for blanks: last_name, bronch_hours_ago).
// Texts are printed as UTF-8; control characters and "\" are written as \xNN so that each value stays on
// its own line.
#include <ostream>
#include <string>
#include <vector>

#include "help.h"
#include "options.h"
#include "patients/practice_import.h"
#include "printable_text.h"
#include "platform/cp1252.h"

namespace {

std::string value_name(std::string_view key) {
    std::string name;
    for (char c : key) {
        if (c == ' ') {
            name += '_';
        } else {
            name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return name;
}

}  // namespace

extern const char spirotool_import_summary[] =
    "the 31 values of a practice system's import file as the program reads them";

int spirotool_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool import show FILE\n";
        return 0;
    }
    const std::optional<std::string> path =
        spirotool::action_file_operand(args, "import", "show", "usage: spirotool import show FILE\n", err);
    if (!path) return 2;
    const spiro::patients::ImportRead read = spiro::patients::import_csv(*path);
    if (read.error) {
        err << "spirotool import: " << spiro::platform::cp1252_to_utf8(*read.error) << '\n';
        return 1;
    }
    for (const spiro::patients::ImportKey& key : spiro::patients::import_keys()) {
        out << value_name(key.key) << '=' << spirotool::printable_text(read.values.*key.value) << '\n';
    }
    return 0;
}
