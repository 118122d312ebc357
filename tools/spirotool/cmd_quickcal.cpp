// spirotool quickcal --exp V1,V2,V3 --insp V1,V2,V3 [--coefficients FILE]: the quick calibration check of
// three syringe strokes per direction (litres), as Save in a quick calibration decides it: the out, fail and
// recalibrated flags and the factor of each direction, the outcome the operator is told, and the
// coefficients afterwards (those of FILE, a calibration.cal, or the built-in set, rescaled where the check
// rescales them).
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "calibration/quick_check.h"
#include "help.h"
#include "options.h"
#include "round_trip_text.h"

namespace {

namespace cal = spiro::calibration;

// Splits the text into exactly three numbers: the first two end at a comma, and the third runs to
// the end of the text. "1,2,3" fills all three. "1,2" fails because the second find returns npos.
// "1,2,3,4" fails because the third parse stops at ',' before the end. "1,,3" fails on the empty
// middle field.
bool parse_volumes(const std::string& text, std::array<double, 3>& volumes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::size_t comma = i + 1 < volumes.size() ? text.find(',', start) : text.size();
        if (comma == std::string::npos) return false;
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        const auto [end, error] = std::from_chars(first, last, volumes[i]);
        if (error != std::errc{} || end != last || !std::isfinite(volumes[i])) return false;
        start = comma + 1;
    }
    return true;
}

// Flags print as integers, not characters. The factor is printed only when the direction was
// recalibrated (value 1); otherwise it prints "-".
void print_direction(std::ostream& out, const char* name, const cal::SyringeDirection& d) {
    out << name << "_out=" << int(d.out) << '\n';
    out << name << "_fail=" << int(d.fail) << '\n';
    out << name << "_recalibrated=" << int(d.recalibrated) << '\n';
    out << name << "_factor=" << (d.recalibrated == 1 ? spirotool::round_trip_text(d.factor) : "-") << '\n';
}

}  // namespace

extern const char spirotool_quickcal_summary[] =
    "the quick calibration check of three syringe strokes per direction";

// Exit codes are 0 for output or help, 2 for command-line errors and 1 when the coefficient file
// cannot be used.
int spirotool_quickcal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    constexpr const char* kQuickcalUsage =
        "usage: spirotool quickcal --exp V1,V2,V3 --insp V1,V2,V3 [--coefficients FILE]\n"
        "  V: the stroke volumes in litres; FILE: a calibration.cal (default: the built-in set)\n";
    if (spirotool::asks_for_help(args)) {
        out << kQuickcalUsage;
        return 0;
    }
    std::array<double, 3> exp{}, ins{};
    bool have_exp = false, have_ins = false;
    std::string file;
    static constexpr spirotool::OptionSpec kOptions[] = {{"--exp"}, {"--insp"}, {"--coefficients"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) {
        err << "spirotool quickcal: " << *parsed.error << '\n' << kQuickcalUsage;
        return 2;
    }
    // A repeated --exp or --insp overwrites the earlier volumes, and a repeated --coefficients
    // keeps the last file name.
    for (const auto& [option, value] : parsed.items) {
        if (option == "--coefficients") {
            file = value;
        } else if (!parse_volumes(value, option == "--exp" ? exp : ins)) {
            err << "spirotool quickcal: " << option << " takes three volumes V1,V2,V3, not '" << value
                << "'\n";
            return 2;
        } else {
            (option == "--exp" ? have_exp : have_ins) = true;
        }
    }
    // When both options are missing, only --exp is named.
    if (!have_exp || !have_ins) {
        err << "spirotool quickcal: " << (have_exp ? "--insp" : "--exp") << " is required\n"
            << kQuickcalUsage;
        return 2;
    }
    // The built-in set is replaced only by a file whose status is complete.
    cal::CoefficientSet set = cal::default_calibration;
    if (!file.empty()) {
        const cal::CoefficientFile read = cal::read_coefficient_file(file);
        if (read.status != cal::CoefficientFile::Status::complete) {
            // For an unreadable file, the reader's own error text is shown. Otherwise the file
            // name is shown with a reason for missing and short files, and with no reason for any
            // other status.
            err << "spirotool quickcal: "
                << (read.status == cal::CoefficientFile::Status::unreadable ? read.error : file)
                << (read.status == cal::CoefficientFile::Status::missing      ? ": no such file"
                    : read.status == cal::CoefficientFile::Status::short_file ? ": shorter than 100 bytes"
                                                                              : "")
                << '\n';
            return 1;
        }
        set = cal::get_coefficients(read.image);
    }

    const cal::SyringeCheck check = cal::quick_check(exp, ins);
    print_direction(out, "exp", check.exp);
    print_direction(out, "insp", check.ins);
    const cal::QuickOutcome outcome = cal::quick_outcome(check);
    // The outcome's line breaks become blanks: one line of output per value.
    const std::string outcome_text = cal::quick_outcome_text(outcome);
    std::string text;
    for (std::size_t k = 0; k < outcome_text.size(); ++k) {
        // compare with a count of 2 at the last character compares a one-character tail, so it
        // stays within bounds. "A\r\nB" becomes "A B", while a lone '\n' passes through unchanged.
        const bool line_break = outcome_text.compare(k, 2, "\r\n") == 0;
        text += line_break ? ' ' : outcome_text[k];
        if (line_break) ++k;
    }
    out << "outcome=" << text << '\n';
    out << "stored=" << (cal::stores_calibration(outcome) ? 1 : 0) << '\n';
    // The current set is passed in both set positions of rescaled_set. When no calibration is
    // stored, the coefficients are printed unchanged.
    const cal::CoefficientSet after =
        cal::stores_calibration(outcome) ? cal::rescaled_set(check, set, set) : set;
    // Names are numbered from 1 (e1, e2, ...), while the array is indexed from 0.
    for (int k = 1; k <= cal::kStoredCoefficients; ++k)
        out << 'e' << k << '=' << spirotool::round_trip_text(after.exp[k - 1]) << '\n';
    for (int k = 1; k <= cal::kStoredCoefficients; ++k)
        out << 'i' << k << '=' << spirotool::round_trip_text(after.ins[k - 1]) << '\n';
    return 0;
}
