// spirotool calfile show FILE: the ten coefficients of a 100-byte calibration file.
#include <ostream>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "round_trip_text.h"
#include "help.h"
#include "options.h"
#include "platform/cp1252.h"

extern const char spirotool_calfile_summary[] = "the ten coefficients of a calibration.cal or default.cal";

// Exit codes: 0 after help or a printed set, 2 when action_file_operand yields no path, and 1 when
// the file cannot be used.
int spirotool_calfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    using spiro::calibration::CoefficientFile;
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool calfile show FILE\n";
        return 0;
    }
    const std::optional<std::string> path =
        spirotool::action_file_operand(args, "calfile", "show", "usage: spirotool calfile show FILE\n", err);
    if (!path) return 2;
    const CoefficientFile file = spiro::calibration::read_coefficient_file(*path);
    // Every status but complete returns 1 before anything reaches out, so a missing, unreadable or
    // short file never gives a partial listing.
    switch (file.status) {
        case CoefficientFile::Status::missing:
            err << "spirotool calfile: " << *path << ": no such file\n";
            return 1;
        case CoefficientFile::Status::unreadable:
            // The reader's error text is converted from CP1252 to UTF-8 and, unlike the other
            // cases, is printed without the path in front.
            err << "spirotool calfile: " << spiro::platform::cp1252_to_utf8(file.error) << '\n';
            return 1;
        case CoefficientFile::Status::short_file:
            err << "spirotool calfile: " << *path << ": shorter than 100 bytes\n";
            return 1;
        case CoefficientFile::Status::complete:
            break;
    }
    const auto set = spiro::calibration::get_coefficients(file.image);
    // Output names count from 1 while the arrays count from 0: with kStoredCoefficients of 5, the
    // lines run e1..e5 from exp[0]..exp[4], then i1..i5 from ins.
    for (int k = 1; k <= spiro::calibration::kStoredCoefficients; ++k) {
        out << 'e' << k << '=' << spirotool::round_trip_text(set.exp[k - 1]) << '\n';
    }
    for (int k = 1; k <= spiro::calibration::kStoredCoefficients; ++k) {
        out << 'i' << k << '=' << spirotool::round_trip_text(set.ins[k - 1]) << '\n';
    }
    return 0;
}
