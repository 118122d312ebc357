// The service tool's `predict` subcommand, called directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "predicted/norm_block.h"
#include "predicted/set_catalogue.h"
#include "tools/tool_output.h"

// Takes the options without a program name, writes results to out and refusals to err, and returns
// the exit status: 0 on success, 2 for a bad or missing option.
int spirotool_predict(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::predicted {
namespace {

using PredictOutput = test::ToolOutput;

// Every line the command prints is a name=value line.
PredictOutput predict(const std::vector<std::string>& args) {
    // Any printed line that is not in name=value form lands in other_lines, so a stray line fails
    // the test and the first such line is shown.
    PredictOutput run = test::run_tool(spirotool_predict, args);
    EXPECT_TRUE(run.other_lines.empty()) << run.other_lines.front();
    return run;
}

TEST(PredictCommand, PrintsEveryFieldOfTheBlockWithFullPrecision) {
    const PredictOutput run =
        predict({"--set", "ECCS-12", "--sex", "M", "--age", "40", "--height", "180", "--weight", "81"});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(run.values.at("set"), "ECCS-12");
    EXPECT_EQ(run.values.at("routine"), "pred_eccs12_adult");

    // Every field appears once, in the block's order, after the two header lines.
    std::vector<std::string> expected_order = {"set", "routine"};
    // A default NormBlock is used only to walk the field names. visit_norm_fields yields them in
    // the block's order, so the expected order follows the block itself instead of a copied list.
    const NormBlock empty;
    visit_norm_fields(empty, [&](const char* name, const auto&) { expected_order.push_back(name); });
    EXPECT_EQ(run.names, expected_order);

    EXPECT_EQ(run.values.at("norm_height_cm"), "180");
    EXPECT_EQ(run.values.at("norm_weight_kg"), "81");
    // Sex is printed as a code: 0 for this man, and 128 for the women in the next test.
    EXPECT_EQ(run.values.at("norm_sex"), "0");
    EXPECT_EQ(run.values.at("norm_ethnic"), "0");
    EXPECT_EQ(run.values.at("norm_age_min"), "18");
    EXPECT_EQ(run.values.at("norm_age_max"), "120");
    EXPECT_EQ(run.values.at("norm_has_graph"), "1");
    // The working height is in metres, the 1.80 used in the FVC formula below.
    EXPECT_EQ(run.values.at("norm_work_height"), "1.8");
    // ECCS-12 gives no FEV3, so its field prints as 0.
    EXPECT_EQ(run.values.at("fev3_pred"), "0");

    // 0.88 × (5.76 × 1.80 − 0.026 × 40 − 4.34) = 4.38944; 17 digits give the double back exactly.
    const std::string fvc = run.values.at("fvc_pred");
    // Comparing only the length checks that all 17 significant digits are printed. The strtod
    // check below then checks the value itself.
    EXPECT_EQ(fvc.size(), std::string("4.3894399999999996").size());
    EXPECT_NEAR(std::strtod(fvc.c_str(), nullptr), 4.38944, 1e-12);
    // The upper limit is the prediction plus 1 L: 4.38944 + 1 = 5.38944.
    EXPECT_NEAR(std::strtod(run.values.at("fvc_uln").c_str(), nullptr), 5.38944, 1e-12);
}

TEST(PredictCommand, EthnicCodeAndSexReachTheSet) {
    // An Asian woman under NHANES III: the set runs but gives no values.
    const PredictOutput asian =
        predict({"--set", "NHANES III", "--sex", "F", "--age", "50", "--height", "160", "--ethnic", "200"});
    ASSERT_EQ(asian.status, 0) << asian.error;
    EXPECT_EQ(asian.values.at("routine"), "pred_nhanes3");
    // Sex F maps to code 128. The ethnic code 200 is printed exactly as given.
    EXPECT_EQ(asian.values.at("norm_sex"), "128");
    EXPECT_EQ(asian.values.at("norm_ethnic"), "200");
    // The set runs and exits 0 for this code, but it has no equations for it, so FEV1 stays 0.
    EXPECT_EQ(asian.values.at("fev1_pred"), "0");

    // An African woman of 50 and 160 cm: FEV1 0.3433 − 0.01283 × 50 − 0.000097 × 2500 + 0.00010846 × 25600
    // = 0.3433 − 0.6415 − 0.2425 + 2.776576 = 2.235876 L.
    const PredictOutput african =
        predict({"--set", "NHANES III", "--sex", "f", "--age", "50", "--height", "160", "--ethnic", "128"});
    // The lower-case "f" in these options is accepted as F.
    ASSERT_EQ(african.status, 0) << african.error;
    EXPECT_NEAR(std::strtod(african.values.at("fev1_pred").c_str(), nullptr), 2.235876, 1e-12);
}

// Every catalogue name runs through the tool; the routine printed is the one the catalogue gives for the age.
TEST(PredictCommand, CoversEverySetOfTheCatalogue) {
    for (const SetCatalogueEntry& entry : set_catalogue()) {
        for (const char* age : {"10", "40"}) {
            const std::string name(entry.set_name);
            // Weight 45 and ethnic code 128 are passed for every set, so any set that reads them
            // gets a value.
            const PredictOutput run = predict({"--set", name, "--sex", "F", "--age", age, "--height", "150",
                                               "--weight", "45", "--ethnic", "128"});
            EXPECT_EQ(run.status, 0) << name << ": " << run.error;
            // routine_for_age may return null when no routine of the entry covers the age. The
            // tool must then print an empty routine name and still exit 0.
            const SetRoutine* routine = routine_for_age(entry, std::atoi(age));
            EXPECT_EQ(run.values.at("routine"), routine ? routine->name : "") << name << " at " << age;
        }
    }
}

TEST(PredictCommand, PrintsTheLindallBandAndTheSchoenbergBodySurface) {
    // A man of 40 and 175 cm: MVV 162.7 L/min, band 56.8 % either side: 70.2864 and 255.1136 L/min.
    const PredictOutput lindall =
        predict({"--set", "Lindall", "--sex", "M", "--age", "40", "--height", "175"});
    ASSERT_EQ(lindall.status, 0) << lindall.error;
    EXPECT_EQ(lindall.values.at("routine"), "pred_lindall");
    EXPECT_NEAR(std::strtod(lindall.values.at("mvv_pred").c_str(), nullptr), 162.7, 1e-12);
    // The band is 56.8 % of 162.7, which is 92.4136. The limits are 162.7 − 92.4136 = 70.2864 and
    // 162.7 + 92.4136 = 255.1136.
    EXPECT_NEAR(std::strtod(lindall.values.at("mvv_low").c_str(), nullptr), 70.2864, 1e-12);
    EXPECT_NEAR(std::strtod(lindall.values.at("mvv_high").c_str(), nullptr), 255.1136, 1e-12);
    // Lindall gives only MVV, so the FVC prediction prints as 0.
    EXPECT_EQ(lindall.values.at("fvc_pred"), "0");

    // The weight reaches the one set that uses it: BSA = 0.007184 × 80^0.425 × 175^0.725 = 1.956060 m².
    const PredictOutput schoenberg =
        predict({"--set", "Schoenberg", "--sex", "M", "--age", "40", "--height", "175", "--weight", "80"});
    ASSERT_EQ(schoenberg.status, 0) << schoenberg.error;
    // The tolerance of 1e-6 matches the six decimals of the worked value.
    EXPECT_NEAR(std::strtod(schoenberg.values.at("norm_bsa").c_str(), nullptr), 1.956060, 1e-6);
}

// A misspelt set is a bad value: exit 2 and nothing on the output (part of a result, all zeros, read as an
// answer).
TEST(PredictCommand, UnknownSetIsABadValueWithoutOutput) {
    // Set names must match exactly: "eccs" is refused even though "ECCS" is a set.
    const PredictOutput run = predict({"--set", "eccs", "--sex", "M", "--age", "40", "--height", "180"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.values.empty());
    // Only the first line of the error is compared, so any text after it is left unchecked.
    EXPECT_EQ(run.error.substr(0, run.error.find('\n') + 1),
              "spirotool predict: --set takes the name of an equation set, not 'eccs'\n");
}

TEST(PredictCommand, RefusesBadOrMissingOptionsWithoutOutput) {
    // Each case pairs the arguments with the first line err must start with.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The missing options are reported in the order --set, --sex, --age, --height. An age too
    // large to hold, such as 99999999999, gets the same message as a fractional one. A height of 0
    // is refused along with negative heights.
    std::vector<Case> cases = {
        {{"--sex", "M", "--age", "40", "--height", "180"}, "spirotool predict: --set is required\n"},
        {{"--set", "ECCS", "--age", "40", "--height", "180"}, "spirotool predict: --sex is required\n"},
        {{"--set", "ECCS", "--sex", "M", "--height", "180"}, "spirotool predict: --age is required\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "40"}, "spirotool predict: --height is required\n"},
        {{"--set", "ECCS", "--sex", "X", "--age", "40", "--height", "180"},
         "spirotool predict: --sex takes M or F, not 'X'\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "40.5", "--height", "180"},
         "spirotool predict: --age takes whole years, not '40.5'\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "-3"},
         "spirotool predict: --height takes whole centimetres above 0, not '-3'\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "0"},
         "spirotool predict: --height takes whole centimetres above 0, not '0'\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "99999999999", "--height", "180"},
         "spirotool predict: --age takes whole years, not '99999999999'\n"},
        {{"--set", "Unknown", "--sex", "M", "--age", "40", "--height", "180"},
         "spirotool predict: --set takes the name of an equation set, not 'Unknown'\n"},
        {{"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "180", "--weight"},
         "spirotool predict: --weight needs a value\n"},
        {{"--set", "ECCS", "--colour", "red"}, "spirotool predict: unknown option '--colour'\n"},
    };
    // An ethnic byte that is none of the block's codes: past a byte, and the neighbours of each code.
    for (const char* code : {"256", "1", "127", "129", "199", "201", "254"}) {
        // Only 0, 128, 200 and 255 are accepted. 256 lies past a byte, and the other codes sit one
        // away from an accepted code.
        cases.push_back(
            {{"--set", "ECCS", "--sex", "M", "--age", "40", "--height", "180", "--ethnic", code},
             std::string("spirotool predict: --ethnic takes one of the codes 0, 128, 255, 200, not '") +
                 code + "'\n"});
    }
    for (const auto& c : cases) {
        std::ostringstream out, err;
        // Every refusal exits 2 and leaves the output empty, so no partial block can be read as an
        // answer.
        EXPECT_EQ(spirotool_predict(c.args, out, err), 2) << c.message;
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str().substr(0, err.str().find('\n') + 1), c.message);
    }
}

}  // namespace
}  // namespace spiro::predicted
