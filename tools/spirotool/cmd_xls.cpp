// spirotool xls dump FILE: the cells of a spreadsheet written by the workstation, one "row,col=value" line
// each in file order (labels as text, numbers in full precision). A damaged file, or one without its
// beginning or end record, is reported after the cells that could be read, with exit status 1.
#include <ostream>
#include <string>
#include <vector>

#include "help.h"
#include "options.h"
#include "core/atomic_file.h"
#include "patients/xls_reader.h"
#include "platform/cp1252.h"
#include "round_trip_text.h"

extern const char spirotool_xls_summary[] = "the cells of a spreadsheet the workstation wrote";

int spirotool_xls(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool xls dump FILE\n";
        return 0;
    }
    const std::optional<std::string> path =
        spirotool::action_file_operand(args, "xls", "dump", "usage: spirotool xls dump FILE\n", err);
    if (!path) return 2;
    const auto bytes = spiro::core::read_whole_file(*path);
    if (!bytes) {
        err << "spirotool xls: " << *path << ": cannot be read\n";
        return 1;
    }
    const spiro::patients::XlsSheet sheet = spiro::patients::read_xls_sheet(*bytes);
    for (const auto& cell : sheet.cells) {
        out << cell.row << ',' << cell.column << '='
            << (cell.is_number ? spirotool::round_trip_text(cell.number)
                               : spiro::platform::cp1252_to_utf8(cell.text))
            << '\n';
    }
    if (!sheet.error.empty()) {
        err << "spirotool xls: " << *path << ": " << sheet.error << '\n';
        return 1;
    }
    if (!sheet.has_bof) {
        err << "spirotool xls: " << *path << ": no beginning-of-file record\n";
        return 1;
    }
    if (!sheet.has_eof) {
        err << "spirotool xls: " << *path << ": no end-of-file record\n";
        return 1;
    }
    return 0;
}
