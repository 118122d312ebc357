// spirotool interpret --set NAME --sex M|F --age N --height CM --fvc L --fev1 L [--fev6 L] [--fivc L]
//                     [--weight KG] [--ethnicity 0..5] [--post-fvc L --post-fev1 L]
// Builds a consultation with one pre-bronchodilator test (and a post test when its values are given), runs
// the predicted values of the named set and the automatic interpretation, and prints the six lines as
// line1=...line6=, exactly as the program shows them. FEV6 defaults to the FVC and FIVC to 0.
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "help.h"
#include "options.h"
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "predicted/set_catalogue.h"
#include "testing/predicted_values.h"

namespace {

constexpr const char* kInterpretUsage =
    "usage: spirotool interpret --set NAME --sex M|F --age N --height CM --fvc L --fev1 L [--fev6 L] [--fivc "
    "L]\n"
    "                           [--weight KG] [--ethnicity 0..5] [--post-fvc L --post-fev1 L]\n"
    "  NAME: an equation set (ECCS, ERS93, NHANES III, Schoenberg, ...); ethnicity 0 Caucasian, 1 African,\n"
    "  2 Mexican/Hispanic, 3 Asian, 4 Indian, 5 Other; volumes in litres\n";

// Puts one test with a single best expiratory and inspiratory trial into the store.
void add_test(spiro::core::ses& session, int number, double fvc, double fev1, double fev6, double fivc,
              bool post) {
    // Fills test `number` with curve 1 as its best expiratory trial and curve 2 as its best
    // inspiratory trial; only FIVC is set on curve 2. FEV1/FVC is stored both as a percentage and
    // as a fraction. For example, FVC 4.0 and FEV1 3.2 give fev1_fvc 80 and fev1_fvc_ratio 0.8. An
    // FVC of zero or below gives 0 for both, so there is no division by zero.
    spiro::core::test_record& test = session.test(number);
    test.post = post ? 1 : 0;
    test.best_exp_curve = 1;
    test.best_ins_curve = 2;
    spiro::core::curve& expiration = test.curve_at(1);
    expiration.expiratory = 1;
    expiration.fvc = fvc;
    expiration.fev1 = fev1;
    expiration.fev6 = fev6;
    expiration.fev1_fvc = fvc > 0 ? fev1 / fvc * 100 : 0;
    expiration.fev1_fvc_ratio = fvc > 0 ? fev1 / fvc : 0;
    expiration.fev1_fev6 = fev6 > 0 ? fev1 / fev6 * 100 : 0;
    test.curve_at(2).fivc = fivc;
    // The count is set to `number` itself, so tests must be added in order, 1 and then 2, for
    // test_count to cover both.
    session.test_count = number;
    session.next_test = number + 1;
}

}  // namespace

extern const char spirotool_interpret_summary[] = "the six automatic-interpretation lines";

// Exit codes are 0 for the printed lines or help and 2 for every invalid or missing option. This
// command has no exit code 1.
int spirotool_interpret(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << kInterpretUsage;
        return 0;
    }
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--set"},  {"--sex"},  {"--age"},    {"--height"},    {"--fvc"},      {"--fev1"},
        {"--fev6"}, {"--fivc"}, {"--weight"}, {"--ethnicity"}, {"--post-fvc"}, {"--post-fev1"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) {
        err << "spirotool interpret: " << *parsed.error << '\n' << kInterpretUsage;
        return 2;
    }
    std::map<std::string, std::string> options;
    for (const spirotool::Argument& item : parsed.items) options[item.option] = item.value;
    for (const char* required : {"--set", "--sex", "--age", "--height", "--fvc", "--fev1"}) {
        if (!options.count(required)) {
            err << "spirotool interpret: " << required << " is required\n" << kInterpretUsage;
            return 2;
        }
    }
    // Only upper-case M or F is accepted here.
    if (options["--sex"] != "M" && options["--sex"] != "F") {
        err << "spirotool interpret: --sex takes M or F, not '" << options["--sex"] << "'\n";
        return 2;
    }
    if (spiro::predicted::find_set(options["--set"]) == nullptr) {
        err << "spirotool interpret: --set takes the name of an equation set, not '" << options["--set"]
            << "'\n";
        return 2;
    }
    // Both options counts are 0 or 1, so this rejects the case where exactly one of the two post
    // values is given.
    if (options.count("--post-fvc") != options.count("--post-fev1")) {
        err << "spirotool interpret: --post-fvc and --post-fev1 go together\n" << kInterpretUsage;
        return 2;
    }
    // Every number with its option's range: whole years, centimetres and kilograms, an ethnicity code,
    // litres.
    const struct {
        const char* option;
        double low, high;
        bool whole;
        const char* expected;
    } kNumbers[] = {
        {"--age", 0, 120, true, "whole years from 0 to 120"},
        {"--height", 1, 300, true, "whole centimetres from 1 to 300"},
        {"--weight", 0, 500, true, "whole kilograms from 0 to 500"},
        {"--ethnicity", 0, 5, true, "0 to 5"},
        {"--fvc", -100, 100, false, "litres"},
        {"--fev1", -100, 100, false, "litres"},
        {"--fev6", -100, 100, false, "litres"},
        {"--fivc", -100, 100, false, "litres"},
        {"--post-fvc", -100, 100, false, "litres"},
        {"--post-fev1", -100, 100, false, "litres"},
    };
    // Holds only the numbers that were given. The later number["..."] reads of the required
    // options always find an entry, while optional ones are guarded with count first.
    std::map<std::string, double> number;
    for (const auto& n : kNumbers) {
        if (!options.count(n.option)) continue;
        const std::string& text = options[n.option];
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The same rule applies to each option: the whole text must parse, be finite and lie
        // within [low, high], and whole options reject fractions. For example, --age 45.5 fails
        // the whole-number test and --height 0 fails the low bound of 1.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < n.low ||
            value > n.high || (n.whole && value != std::trunc(value))) {
            err << "spirotool interpret: " << n.option << " takes " << n.expected << ", not '" << text
                << "'\n";
            return 2;
        }
        number[n.option] = value;
    }

    // Nothing here needs 2000 itself; any year works as long as the birth date shares the test
    // date's month and day.
    auto session = std::make_unique<spiro::core::ses>();
    // Dates chosen so that the age at the test date is exactly --age.
    const int age = static_cast<int>(number["--age"]);
    session->test_year = 2000;
    session->test_month = 6;
    session->test_day = 15;
    // For example, --age 45 gives a birth date of 1955-06-15 and a test date of 2000-06-15,
    // exactly 45 years on the day.
    session->birth_year = 2000 - age;
    session->birth_month = 6;
    session->birth_day = 15;
    session->height_cm = static_cast<std::int32_t>(number["--height"]);
    // The double-to-int casts are exact because the range loop only let through whole values
    // within the stated bounds.
    session->weight_kg = static_cast<std::int32_t>(number.count("--weight") ? number["--weight"] : 0);
    session->sex = options["--sex"] == "F" ? 1 : 0;
    session->ethnicity = static_cast<std::uint8_t>(number.count("--ethnicity") ? number["--ethnicity"] : 0);
    session->reference = options["--set"];
    const double fvc = number["--fvc"];
    const double fev1 = number["--fev1"];
    // With FEV6 defaulting to the FVC, fev1_fev6 in add_test equals fev1_fvc.
    const double fev6 = number.count("--fev6") ? number["--fev6"] : fvc;
    const double fivc = number.count("--fivc") ? number["--fivc"] : 0;
    add_test(*session, 1, fvc, fev1, fev6, fivc, false);
    session->best_pre_test = 1;
    if (number.count("--post-fvc")) {
        const double post_fvc = number["--post-fvc"];
        // The post test has no separate FEV6 or FIVC option, so it uses its FVC as the FEV6 and 0
        // as the FIVC.
        add_test(*session, 2, post_fvc, number["--post-fev1"], post_fvc, 0, true);
        session->best_post_test = 2;
    }

    spiro::predicted::NormBlock norm;
    spiro::predicted::gli_block gli;
    spiro::predicted::InterpretationLines lines;
    const spiro::core::UiTexts texts;
    // Predicted values must be filled into norm and gli first, because interpretation reads norm
    // for the best pre-bronchodilator test.
    spiro::testing::predict_consultation({norm, *session, spiro::core::TestType::fvc, {}, &gli});
    spiro::predicted::interpretation(lines, norm, *session, session->best_pre_test, 1, 2, {}, texts);
    // best_post_test is assigned only in the post-test branch above, so the bronchodilator lines
    // are added only when --post-fvc and --post-fev1 were given.
    if (session->best_post_test > 0) {
        spiro::predicted::bronchi(lines, *session, session->best_pre_test, 1, 1, session->best_post_test,
                                  texts);
    }
    // The lines are numbered from 1 in the output, as line1= to lineN=.
    for (std::size_t i = 0; i < lines.size(); ++i) out << "line" << i + 1 << '=' << lines[i] << '\n';
    return 0;
}
