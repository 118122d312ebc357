// spirotool gli --key KEY --group N --age YEARS --height CM --value V
// Evaluates one GLI-2012 key and prints L, M, S, the lower limit of normal and the z-score.
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "help.h"
#include "options.h"
#include "predicted/gli_block.h"
#include "predicted/gli_coefficients.h"
#include "round_trip_text.h"

namespace {

// Printed for help and after each usage error. The option loop below only checks that the age is
// at least 0. An age outside the ranges shown here reaches compute_gli_lms, and its false return
// ends the command with exit code 1.
constexpr const char* kGliUsage =
    "usage: spirotool gli --key KEY --group N --age YEARS --height CM --value V\n"
    "  KEY    FEV1, FVC, FEV1FVC, FEF2575 or FEF75 with _Males or _Females (e.g. FEV1_Males)\n"
    "  N      0 white (the default), 1 African American, 2 North-East Asian, 3 South-East Asian,\n"
    "         4 other or mixed\n"
    "  YEARS  3 to 95 (FEF2575 and FEF75: 3 to 90); CM above 0; V the measured value (L, L/s or ratio)\n";

// Accepts the text only when from_chars uses all of it and the result is finite. "170cm" fails
// because parsing stops at 'c'. An empty string fails with an error code. "inf" and "nan" parse
// but fail std::isfinite. A leading '+' or blank is refused, because from_chars does not skip or
// accept them.
bool parse_number(const std::string& text, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

extern const char spirotool_gli_summary[] = "GLI-2012 L, M, S, lower limit and z-score of one parameter";

// Exit codes are 0 for output or help, 2 for any command-line problem and 1 when no GLI value can
// be computed for the key at that age.
int spirotool_gli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << kGliUsage;
        return 0;
    }
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--key"}, {"--group"}, {"--age"}, {"--height"}, {"--value"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) {
        err << "spirotool gli: " << *parsed.error << '\n' << kGliUsage;
        return 2;
    }
    std::map<std::string, std::string> options;
    // A repeated option keeps its last value, because each item overwrites the map entry.
    for (const spirotool::Argument& item : parsed.items) options[item.option] = item.value;
    // --group is the only optional input; when it is absent, group keeps its initial 0.
    for (const char* required : {"--key", "--age", "--height", "--value"}) {
        if (!options.count(required)) {
            err << "spirotool gli: " << required << " is required\n" << kGliUsage;
            return 2;
        }
    }
    double age = 0, height = 0, value = 0, group = 0;
    // Each entry binds a reference to the variable it fills, a check and the phrase used in the
    // error message. The capture-less lambdas below convert to the plain function pointer in
    // `valid`.
    const struct {
        const char* option;
        double& into;
        bool (*valid)(double);
        const char* expected;
    } numbers[] = {
        {"--age", age, [](double v) { return v >= 0; }, "years"},
        {"--height", height, [](double v) { return v > 0; }, "centimetres above 0"},
        {"--value", value, [](double) { return true; }, "a number"},
        {"--group", group, [](double v) { return v >= 0 && v <= 4 && v == std::trunc(v); },
         "0, 1, 2, 3 or 4"},
    };
    // Options that were not given are skipped, so their variables keep 0. The group check rejects
    // 1.5 (not whole) and 5 (above range), but accepts "2.0" as 2.
    for (const auto& n : numbers) {
        if (!options.count(n.option)) continue;
        if (!parse_number(options[n.option], n.into) || !n.valid(n.into)) {
            err << "spirotool gli: " << n.option << " takes " << n.expected << ", not '" << options[n.option]
                << "'\n";
            return 2;
        }
    }
    // The key is checked before computing, so a misspelt key gets exit code 2 and the usage text,
    // not exit code 1.
    if (spiro::predicted::find_gli_key(options["--key"]) == nullptr) {
        err << "spirotool gli: --key takes one of the ten GLI-2012 keys, not '" << options["--key"] << "'\n"
            << kGliUsage;
        return 2;
    }
    spiro::predicted::gli_block gli;
    // The cast to int is exact because the group was checked to be a whole number from 0 to 4. The
    // error message echoes --age as the user typed it.
    if (!spiro::predicted::compute_gli_lms(gli, options["--key"], static_cast<int>(group), value, height,
                                           age)) {
        err << "spirotool gli: no GLI-2012 value for " << options["--key"] << " at age " << options["--age"]
            << " (outside the lookup table)\n";
        return 1;
    }
    out << "gli_l=" << spirotool::round_trip_text(gli.gli_l) << '\n'
        << "gli_m=" << spirotool::round_trip_text(gli.gli_m) << '\n'
        << "gli_s=" << spirotool::round_trip_text(gli.gli_s) << '\n'
        << "gli_lln=" << spirotool::round_trip_text(gli.gli_lln) << '\n'
        << "gli_z=" << spirotool::round_trip_text(gli.gli_z) << '\n';
    return 0;
}
