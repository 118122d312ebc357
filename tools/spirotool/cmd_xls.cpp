// spirotool xls dump FILE: the cells of a spreadsheet written by the workstation, one "row,col=value" line
// each in file order (labels as text, numbers in full precision). A damaged file, or one without its
// beginning or end record, is reported after the cells that could be read, with exit status 1.
#include <ostream>
#include <string>
#include <vector>

#include "help.h"
#include "core/atomic_file.h"
#include "patients/xls_reader.h"
#include "platform/cp1252.h"
#include "round_trip_text.h"

int spirotool_xls(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool xls dump FILE\n";
        return 0;
    }
    if (args.size() != 2 || args[0] != "dump") {
        err << "usage: spirotool xls dump FILE\n";
        return 2;
    }
    const auto bytes = spiro::core::read_whole_file(args[1]);
    if (!bytes) {
        err << "xls: " << args[1] << ": cannot be read\n";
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
        err << "xls: " << args[1] << ": " << sheet.error << '\n';
        return 1;
    }
    if (!sheet.has_bof) {
        err << "xls: " << args[1] << ": no beginning-of-file record\n";
        return 1;
    }
    if (!sheet.has_eof) {
        err << "xls: " << args[1] << ": no end-of-file record\n";
        return 1;
    }
    return 0;
}
