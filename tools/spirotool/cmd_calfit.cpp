// spirotool calfit --calvals FILE --n N [--layout 5|8]: the least-squares fit of N coefficients per direction
// from a stroke feature file of the calvals.txt layout. The layout defaults to eight features for N above 5
// and five otherwise; the fit starts from the built-in set.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calibration/calvals_file.h"
#include "calibration/coefficient_set.h"
#include "calibration/least_squares_fit.h"
#include "help.h"
#include "options.h"
#include "round_trip_text.h"

namespace {

using spirotool::parse_int;

// Writes c1..cn from the fit's array in reverse order, so c1 is coefficients[n-1] and cn is
// coefficients[0]; for n = 3 the lines are c1=coefficients[2], c2=coefficients[1],
// c3=coefficients[0].
void print_fit(std::ostream& out, const char* prefix, const spiro::calibration::FitResult& fit, int n) {
    for (int k = 1; k <= n; ++k) {
        out << prefix << ".c" << k << '=' << spirotool::round_trip_text(fit.coefficients[n - k]) << '\n';
    }
}

}  // namespace

extern const char spirotool_calfit_summary[] = "the least-squares calibration fit of a calvals.txt";

// Returns 0 with both fits printed, 2 for any command-line problem, and 1 when the calvals file
// cannot be read or either fit fails.
int spirotool_calfit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    namespace cal = spiro::calibration;
    constexpr const char* kCalfitUsage =
        "usage: spirotool calfit --calvals FILE --n N(1..8) [--layout 5|8]\n";
    if (spirotool::asks_for_help(args)) {
        out << kCalfitUsage;
        return 0;
    }
    std::string file;
    // Zero marks an option not given: n stays 0 until a valid --n arrives, and a layout of 0 is
    // later chosen from n.
    int n = 0;
    int layout = 0;
    static constexpr spirotool::OptionSpec kOptions[] = {{"--calvals"}, {"--n"}, {"--layout"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) {
        err << "spirotool calfit: " << *parsed.error << '\n' << kCalfitUsage;
        return 2;
    }
    // Items are applied in order, so a repeated --calvals or --n keeps its last value; an invalid
    // --n or --layout stops at once with 2.
    for (const auto& [option, value] : parsed.items) {
        if (option == "--calvals") {
            file = value;
        } else if (option == "--n" && !(parse_int(value, n) && n >= 1 && n <= cal::kMaxCoefficients)) {
            err << "spirotool calfit: --n takes 1 to 8, not '" << value << "'\n";
            return 2;
        } else if (option == "--layout" && !(parse_int(value, layout) && (layout == 5 || layout == 8))) {
            err << "spirotool calfit: --layout takes 5 or 8, not '" << value << "'\n";
            return 2;
        }
    }
    // The checks run in this order, so with both options absent only --calvals is reported.
    for (const auto& [missing, name] : {std::pair{file.empty(), "--calvals"}, std::pair{n == 0, "--n"}}) {
        if (missing) {
            err << "spirotool calfit: " << name << " is required\n" << kCalfitUsage;
            return 2;
        }
    }
    if (layout == 5 && n > 5) {
        err << "spirotool calfit: --layout 5 holds five features, so --n takes 1 to 5\n";
        return 2;
    }
    // Without --layout, an n above kFiveFeatures picks the eight-feature layout and any other n
    // picks the five-feature one.
    if (layout == 0) layout = n > cal::kFiveFeatures ? 8 : 5;
    // The same flag goes to the reader and to both fits, so reading and fitting use one layout; 0
    // stands for five features.
    const int extended = layout == 8 ? cal::kExtendedLayout : 0;

    cal::StrokeFeatureTable exp, ins;
    if (auto error = cal::read_calvals_file(file, extended, exp, ins)) {
        // The reader names the file in its format errors; the path is said once.
        const std::string named = std::filesystem::path(file).filename().string() + ": ";
        // Only a leading "NAME: " with the file's bare name is dropped; the full path is then put
        // in front.
        if (error->starts_with(named)) error->erase(0, named.size());
        err << "spirotool calfit: " << file << ": " << *error << '\n';
        return 1;
    }
    // Entries past kStoredCoefficients stay zero from value-initialisation, so a fit of more terms
    // starts those extra terms at 0.
    std::array<double, cal::kMaxCoefficients> exp_start{}, ins_start{};
    for (int k = 0; k < cal::kStoredCoefficients; ++k) {
        exp_start[k] = cal::default_calibration.exp[k];
        ins_start[k] = cal::default_calibration.ins[k];
    }
    const cal::FitResult exp_fit = cal::fit_flow_polynomial(exp, n, extended, exp_start);
    const cal::FitResult ins_fit = cal::fit_flow_polynomial(ins, n, extended, ins_start);
    // Both fits run before this check; when both fail, only the expiratory error is shown.
    if (exp_fit.error || ins_fit.error) {
        err << "spirotool calfit: " << (exp_fit.error ? *exp_fit.error : *ins_fit.error) << '\n';
        return 1;
    }
    print_fit(out, "exp", exp_fit, n);
    print_fit(out, "ins", ins_fit, n);
    return 0;
}
