// spirotool calfile and calfit, called as the command table calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>

#include "calibration/calibration_file.h"
#include "calibration/calvals_file.h"
#include "calibration/synthetic_strokes.h"
#include "calibration/working_set.h"
#include "support/temp_folder.h"
#include "tools/tool_output.h"

// Tool entry points called directly: each returns the exit status and writes name=value lines to
// out, which run_tool gathers into values.
int spirotool_calfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int spirotool_calfit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::calibration {
namespace {

using ToolRun = test::ToolOutput;

// ToolRun carries the status, the error text and the name=value pairs parsed from the output.
ToolRun run(test::ToolCommand command, const std::vector<std::string>& args) {
    return test::run_tool(command, args);
}

TEST(SpirotoolCalibration, CalfileShowPrintsEveryCoefficientExactly) {
    test::TempFolder folder;
    CalibrationState state;
    // The first five coefficients are expiratory (e1..e5), the second five inspiratory (i1..i5);
    // 1/3 needs 16 significant digits and 9e-300 is tiny, so only a full-precision print matches
    // the expected strings.
    set_working_set(state, {{0.1, -2.42155393340212e-11, 1.0 / 3, 4, 5}, {6, 7, 8, 9e-300, -0.5}});
    // A false result means the save went through; the test stops otherwise.
    ASSERT_FALSE(save_calibration(folder.path(), state));

    const ToolRun shown = run(spirotool_calfile, {"show", (folder / "calibration.cal").string()});
    ASSERT_EQ(shown.status, 0) << shown.error;
    const std::map<std::string, std::string> expected = {{"e1", "0.1"},
                                                         {"e2", "-2.42155393340212e-11"},
                                                         {"e3", "0.3333333333333333"},
                                                         {"e4", "4"},
                                                         {"e5", "5"},
                                                         {"i1", "6"},
                                                         {"i2", "7"},
                                                         {"i3", "8"},
                                                         {"i4", "9e-300"},
                                                         {"i5", "-0.5"}};
    // The whole map is compared, so any extra key in the output fails the test too.
    EXPECT_EQ(shown.values, expected);

    // 99 zero bytes are refused with status 1, as is a missing file; an unknown subcommand gives
    // 2.
    test::write_file_bytes(folder / "short.cal", std::vector<unsigned char>(99, 0));
    EXPECT_EQ(run(spirotool_calfile, {"show", (folder / "short.cal").string()}).status, 1);
    EXPECT_EQ(run(spirotool_calfile, {"show", (folder / "none.cal").string()}).status, 1);
    EXPECT_EQ(run(spirotool_calfile, {"list"}).status, 2);
}

TEST(SpirotoolCalfit, FitsTheCalvalsFileBackToTheKnownPolynomial) {
    test::TempFolder folder;
    for (int n : {2, 5, 8}) {
        // Fits of more than five coefficients need the extended calvals layout; 2 and 5 use layout
        // 0.
        const int layout = n > 5 ? kExtendedLayout : 0;
        const std::string text =
            calvals_text(synthetic::features_reading_3_litres(synthetic::kKnownExp, n),
                         synthetic::features_reading_3_litres(synthetic::kKnownIns, n), layout);
        test::write_file_bytes(folder / "calvals.txt", {text.begin(), text.end()});
        const ToolRun fit =
            run(spirotool_calfit, {"--calvals", (folder / "calvals.txt").string(), "--n", std::to_string(n)});
        ASSERT_EQ(fit.status, 0) << fit.error;
        // Output holds exactly exp.c1..cn and ins.c1..cn, so 2n keys, e.g. 16 for n = 8.
        ASSERT_EQ(fit.values.size(), 2u * n);
        for (int k = 1; k <= n; ++k) {
            const double exp = std::stod(fit.values.at("exp.c" + std::to_string(k)));
            const double ins = std::stod(fit.values.at("ins.c" + std::to_string(k)));
            // The tolerance is relative: one part in 10^9 of each known coefficient's magnitude.
            EXPECT_NEAR(exp, synthetic::kKnownExp[k - 1], 1e-9 * std::fabs(synthetic::kKnownExp[k - 1])) << n;
            EXPECT_NEAR(ins, synthetic::kKnownIns[k - 1], 1e-9 * std::fabs(synthetic::kKnownIns[k - 1])) << n;
        }
    }
}

TEST(SpirotoolCalfit, RefusesBadArgumentsAndBadFiles) {
    test::TempFolder folder;
    const std::string file = (folder / "calvals.txt").string();
    // Each of these is a bad command line (status 2): --n missing, 9, not a number, or layout 5
    // with n = 6.
    EXPECT_EQ(run(spirotool_calfit, {"--calvals", file}).status, 2);
    EXPECT_EQ(run(spirotool_calfit, {"--calvals", file, "--n", "9"}).status, 2);
    EXPECT_EQ(run(spirotool_calfit, {"--calvals", file, "--n", "x"}).status, 2);
    EXPECT_EQ(run(spirotool_calfit, {"--calvals", file, "--n", "6", "--layout", "5"}).status, 2);

    // The file does not exist yet here, so this is a read failure (status 1), not a usage error.
    const ToolRun missing = run(spirotool_calfit, {"--calvals", file, "--n", "5"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.error.find("File not found"), std::string::npos);

    // A folder in the file's place says so, naming the path once; a format error names it once too.
    std::filesystem::create_directory(folder / "calvals.txt");
    const ToolRun folder_run = run(spirotool_calfit, {"--calvals", file, "--n", "5"});
    EXPECT_EQ(folder_run.status, 1);
    // The whole message is compared: prefix, the path once, then the reason.
    EXPECT_EQ(folder_run.error, "spirotool calfit: " + file + ": Is a directory\n");
    std::filesystem::remove(folder / "calvals.txt");
    test::write_file_bytes(folder / "calvals.txt", {'x', '\n'});
    const ToolRun format_run = run(spirotool_calfit, {"--calvals", file, "--n", "5"});
    EXPECT_EQ(format_run.error, "spirotool calfit: " + file + ": Line 1: 'x' is not a number\n");

    const StrokeFeatureTable zeros;
    // A default-constructed table is written for both directions; its features cannot fix 3
    // coefficients, so the fit is refused with no values.
    const std::string text = calvals_text(zeros, zeros, 0);
    test::write_file_bytes(folder / "calvals.txt", {text.begin(), text.end()});
    const ToolRun singular = run(spirotool_calfit, {"--calvals", file, "--n", "3"});
    EXPECT_EQ(singular.status, 1);
    EXPECT_TRUE(singular.values.empty());
    EXPECT_NE(singular.error.find("do not determine 3 coefficients"), std::string::npos);
}

// Ten strokes alike cannot tell two coefficients apart: the normal matrix is singular but for rounding,
// and its inverse (which the inverse routine still gives) would yield a polynomial whose flow is negative
// over low counts. The fit is refused, and the features file stays as it was; one coefficient still fits.
TEST(SpirotoolCalfit, RefusesTenIdenticalStrokesForTwoCoefficients) {
    test::TempFolder folder;
    StrokeFeatureTable table;
    std::array<double, kMaxFeatures> sums{};
    for (double x : synthetic::stroke_counts(1)) {
        double power = 1;
        // power is multiplied before it is added, so sums[k] gathers x^(k+1): for counts 2 and 3,
        // sums[0] = 5 and sums[1] = 13.
        for (int k = 0; k < kMaxFeatures; ++k) sums[k] += power *= x;
    }
    for (int stroke = 1; stroke <= kCalibrationStrokes; ++stroke) {
        // Every stroke gets the same features, the power sums divided by kRate, which leaves the
        // normal matrix singular but for rounding when n is 2.
        for (int k = 1; k <= kFiveFeatures; ++k) table.feature(k, stroke) = sums[k - 1] / synthetic::kRate;
    }
    const std::string text = calvals_text(table, table, 0);
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    test::write_file_bytes(folder / "calvals.txt", bytes);
    const std::string file = (folder / "calvals.txt").string();

    const ToolRun refused = run(spirotool_calfit, {"--calvals", file, "--n", "2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.values.empty());
    EXPECT_NE(refused.error.find("do not determine 2 coefficients"), std::string::npos) << refused.error;
    // The refused fit leaves the file's bytes unchanged and the folder with its one entry, so
    // nothing was written beside it.
    EXPECT_EQ(test::read_file_bytes(folder / "calvals.txt"), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // One coefficient is determined by any stroke: 3 L = c1 · F(1).
    const ToolRun one = run(spirotool_calfit, {"--calvals", file, "--n", "1"});
    ASSERT_EQ(one.status, 0) << one.error;
    // With all strokes alike, the one-coefficient fit is c1 = 3 / F(1), taken from the first
    // feature of stroke 1.
    EXPECT_NEAR(std::stod(one.values.at("exp.c1")), 3.0 / table.feature(1, 1), 1e-12);
}

}  // namespace
}  // namespace spiro::calibration
