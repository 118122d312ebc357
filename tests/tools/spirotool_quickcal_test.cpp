// spirotool quickcal, called as the command table calls it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "calibration/calibration_file.h"
#include "calibration/working_set.h"
#include "support/temp_folder.h"
#include "tools/tool_output.h"

// The tool's entry point: it returns the exit status and writes its name=value lines to out and
// its messages to err.
int spirotool_quickcal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::calibration {
namespace {

using QuickRun = test::ToolOutput;

QuickRun quickcal(const std::vector<std::string>& args) {
    return test::run_tool(spirotool_quickcal, args);
}

TEST(SpirotoolQuickcal, PrintsTheFlagsTheOutcomeAndTheNewCoefficients) {
    test::TempFolder folder;
    CalibrationState state;
    set_working_set(state, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    // Stores the two rows as calibration.cal in the temporary folder so that --coefficients starts
    // from them; the save must return false before the test goes on.
    ASSERT_FALSE(save_calibration(folder.path(), state));
    const std::string file = (folder.path() / "calibration.cal").string();

    // Expiration 0.10..0.12 L high: rescaled by 0.9646 (see the quick check's tests); inspiration within.
    QuickRun r = quickcal({"--exp", "3.10,3.11,3.12", "--insp", "3.0,3.01,2.99", "--coefficients", file});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.values["exp_out"], "1");
    EXPECT_EQ(r.values["exp_fail"], "0");
    EXPECT_EQ(r.values["exp_recalibrated"], "1");
    // Exact equality, so the printed factor must parse back to the same double as 0.9 + 0.0646.
    EXPECT_EQ(std::stod(r.values["exp_factor"]), 0.9 + 0.0001 * 646);
    EXPECT_EQ(r.values["insp_out"], "0");
    EXPECT_EQ(r.values["outcome"], "Spirometer (expiratory) has been re-calibrated.");
    EXPECT_EQ(r.values["stored"], "1");
    // The third expiratory coefficient, 3, rescaled by the factor: 3 × 0.9646 = 2.8938. The
    // inspiratory row keeps its 8 because inspiration was within.
    EXPECT_DOUBLE_EQ(std::stod(r.values["e3"]), 3 * 0.9646);
    EXPECT_EQ(r.values["i3"], "8");

    // 3.1, 3.0, 2.9 both ways: no inspiratory factor, nothing stored, the coefficients as they were.
    r = quickcal({"--exp", "3.1,3.0,2.9", "--insp", "3.1,3.0,2.9", "--coefficients", file});
    // "-" is printed where no factor was found.
    EXPECT_EQ(r.values["insp_factor"], "-");
    EXPECT_EQ(r.values["outcome"],
              "Spirometer is not within 3% of 3litres. Please perform a 10 stroke calibration.");
    EXPECT_EQ(r.values["stored"], "0");
    // The first coefficient is still 1, so the stored set was not rescaled.
    EXPECT_EQ(r.values["e1"], "1");

    // Without a file the built-in set is the start.
    r = quickcal({"--exp", "3.05,2.96,3.08", "--insp", "3.05,2.96,3.08"});
    EXPECT_EQ(r.values["outcome"], "Spirometer is already calibrated. Calibration check has been saved.");
    // With no file, the coefficients printed are those of default_calibration.
    EXPECT_EQ(std::stod(r.values["e1"]), default_calibration.exp[0]);
}

TEST(SpirotoolQuickcal, RefusesBadVolumesAndMissingFiles) {
    // Each case names the option its message must mention: two volumes, a non-number, no --insp at
    // all, and four volumes.
    for (const auto& [args, named] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--exp", "3,3", "--insp", "3,3,3"}, "--exp"},
             {{"--exp", "3,3,3", "--insp", "3,3,x"}, "--insp"},
             {{"--exp", "3,3,3"}, "--insp"},
             {{"--exp", "3,3,3", "--insp", "3,3,3,3"}, "--insp"},
         }) {
        const QuickRun r = quickcal(args);
        EXPECT_EQ(r.status, 2) << named;
        EXPECT_NE(r.error.find(named), std::string::npos) << r.error;
    }
    // A coefficients file that cannot be read gives status 1, not the 2 given for bad volumes.
    EXPECT_EQ(quickcal({"--exp", "3,3,3", "--insp", "3,3,3", "--coefficients", "/nonexistent/c.cal"}).status,
              1);
}

}  // namespace
}  // namespace spiro::calibration
