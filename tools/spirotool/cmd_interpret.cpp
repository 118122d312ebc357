// spirotool interpret --set NAME --sex M|F --age N --height CM --fvc L --fev1 L [--fev6 L] [--fivc L]
//                     [--weight KG] [--ethnicity 0..5] [--post-fvc L --post-fev1 L]
// Builds a consultation with one pre-bronchodilator test (and a post test when its values are given), runs
// the predicted values of the named set and the automatic interpretation, and prints the six lines as
// line1=...line6=, exactly as the program shows them. FEV6 defaults to the FVC and FIVC to 0.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/test_store.h"
#include "core/ui_texts.h"
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "testing/recompute_predicted.h"

namespace {

constexpr const char* kUsage =
    "usage: spirotool interpret --set NAME --sex M|F --age N --height CM --fvc L --fev1 L [--fev6 L] [--fivc "
    "L]\n"
    "                           [--weight KG] [--ethnicity 0..5] [--post-fvc L --post-fev1 L]\n";

// Puts one test with a single best expiratory and inspiratory trial into the store.
void add_test(spiro::core::ses& session, int number, double fvc, double fev1, double fev6, double fivc,
              bool post) {
    spiro::core::tidal& test = session.test(number);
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
    session.test_count = number;
    session.next_test = number + 1;
}

}  // namespace

int spirotool_interpret(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> options;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) options[args[i]] = args[i + 1];
    for (const char* required : {"--set", "--sex", "--age", "--height", "--fvc", "--fev1"}) {
        if (args.size() % 2 != 0 || !options.count(required)) {
            err << kUsage;
            return 2;
        }
    }
    if (options["--sex"] != "M" && options["--sex"] != "F") {
        err << "spirotool interpret: --sex takes M or F\n" << kUsage;
        return 2;
    }
    if (options.count("--post-fvc") != options.count("--post-fev1")) {
        err << "spirotool interpret: --post-fvc and --post-fev1 go together\n" << kUsage;
        return 2;
    }

    auto session = std::make_unique<spiro::core::ses>();
    try {
        // Dates chosen so that the age at the test date is exactly --age.
        const int age = std::stoi(options["--age"]);
        session->test_year = 2000;
        session->test_month = 6;
        session->test_day = 15;
        session->birth_year = 2000 - age;
        session->birth_month = 6;
        session->birth_day = 15;
        session->height_cm = std::stoi(options["--height"]);
        if (options.count("--weight")) session->weight_kg = std::stoi(options["--weight"]);
        session->sex = options["--sex"] == "F" ? 1 : 0;
        session->ethnicity =
            static_cast<std::uint8_t>(options.count("--ethnicity") ? std::stoi(options["--ethnicity"]) : 0);
        session->reference = options["--set"];
        const double fvc = std::stod(options["--fvc"]);
        const double fev1 = std::stod(options["--fev1"]);
        const double fev6 = options.count("--fev6") ? std::stod(options["--fev6"]) : fvc;
        const double fivc = options.count("--fivc") ? std::stod(options["--fivc"]) : 0;
        add_test(*session, 1, fvc, fev1, fev6, fivc, false);
        session->best_pre_test = 1;
        if (options.count("--post-fvc")) {
            const double post_fvc = std::stod(options["--post-fvc"]);
            add_test(*session, 2, post_fvc, std::stod(options["--post-fev1"]), post_fvc, 0, true);
            session->best_post_test = 2;
        }
    } catch (const std::exception&) {
        err << "spirotool interpret: the values must be numbers\n" << kUsage;
        return 2;
    }

    spiro::predicted::NormBlock norm;
    spiro::predicted::gli_block gli;
    spiro::predicted::InterpretationLines lines;
    const spiro::core::UiTexts texts;
    spiro::testing::recompute_predicted(norm, gli, *session, 0, {});
    spiro::predicted::interpretation(lines, norm, *session, session->best_pre_test, 1, 2, {}, texts);
    if (session->best_post_test > 0) {
        spiro::predicted::bronchi(lines, *session, session->best_pre_test, 1, 1, session->best_post_test,
                                  texts);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) out << "line" << i + 1 << '=' << lines[i] << '\n';
    return 0;
}
