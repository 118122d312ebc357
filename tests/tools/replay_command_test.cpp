// spirotool replay: a script through the real engine, checked against the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "tools/tool_output.h"

int spirotool_replay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace {

using ReplayRun = spiro::test::ToolOutput;

// Writes the script into a fresh temporary folder and runs the tool with the script path first,
// ahead of any options.
ReplayRun replay(const std::string& script, std::vector<std::string> options = {}) {
    spiro::test::TempFolder folder;
    const auto path = folder / "script.txt";
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before the tool reads it.
    std::ofstream(path) << script;
    options.insert(options.begin(), path.string());
    return spiro::test::run_tool(spirotool_replay, options);
}

// P_e(100) of the built-in set: 8.69386968993765 − 4.82494293752666 + 3.97020008182745 − 1.65704084684709
// + 0.242155393340212.
constexpr double kBuiltinExpAt100 = 6.42424138073156;
// The pattern is (P − water vapour at the flow temperature) × 310 / ((P − 47) × flow temperature
// in kelvin). Here 724 = 760 − 36 and 713 = 760 − 47, with 305 K for 32 °C.
constexpr double kBtpsExp = 724.0 * 310 / (713.0 * 305);  // 760 mmHg, flow temperature 32 °C

TEST(ReplayCommand, ExpirationAtBtpsFromTheBuiltInSet) {
    // There are 480 samples at 500, which become the baseline, then 40 at 600. Sample 519 is 100
    // above the baseline, and sample 479 is still at the baseline.
    const ReplayRun run = replay("hold 500 480\nhold 600 40   # one step up\n", {"--at", "519,479"});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(run.values.at("n_samples"), "520");
    EXPECT_EQ(run.number("baseline"), 500);
    EXPECT_NEAR(run.number("btps_exp_factor"), kBtpsExp, 1e-15);
    // The inspiration factor uses 740 and 295 K (22 °C) where expiration uses 724 and 305 K.
    EXPECT_NEAR(run.number("btps_ins_factor"), 740.0 * 310 / (713.0 * 295), 1e-15);
    // Expiration flow is negative: −P_e(100) times the expiration BTPS factor.
    EXPECT_NEAR(run.number("flow[519]"), -kBuiltinExpAt100 * kBtpsExp, 1e-12);
    EXPECT_EQ(run.number("flow[479]"), 0);
    // The script ends before any end condition is met, so it reports none.
    EXPECT_EQ(run.values.at("ended_by"), "none");
}

TEST(ReplayCommand, WorkModeCalibrationCoefficientsAndAmbientValues) {
    // Full calibration: no BTPS. A linear set 0.05 × x gives 5 L/s at signal 100.
    const ReplayRun cal = replay("hold 500 480\nhold 600 40\n", {"--work-mode", "3", "--at", "519"});
    EXPECT_NEAR(cal.number("flow[519]"), -kBuiltinExpAt100, 1e-12);
    const ReplayRun linear = replay(
        "hold 500 480\nhold 600 40\n",
        {"--coef", "0.05,0,0,0,0,0.04,0,0,0,0", "--pressure", "700", "--flow-temp", "30", "--at", "519"});
    // 700 mmHg at 30 °C (PH2O 32): 668 × 310 / (653 × 303).
    EXPECT_NEAR(linear.number("flow[519]"), -5 * (668.0 * 310 / (653.0 * 303)), 1e-12);
}

TEST(ReplayCommand, CalibrationFileInTheStoredOrder) {
    spiro::test::TempFolder folder;
    std::vector<unsigned char> bytes(100, 0);
    // The file is 100 bytes of zeros with two doubles written in: e1 at offset 0 and i1 at offset
    // 24.
    const double e1 = 0.05;  // stored first; i1 (0.04) at offset 24
    const double i1 = 0.04;
    std::memcpy(bytes.data(), &e1, 8);
    std::memcpy(bytes.data() + 24, &i1, 8);
    spiro::test::write_file_bytes(folder / "calibration.cal", bytes);
    const ReplayRun run =
        replay("hold 500 480\nhold 400 40\n",
               {"--calibration", (folder / "calibration.cal").string(), "--work-mode", "3", "--at", "519"});
    // A level of 400 is 100 below the baseline of 500, so the inspiration coefficient applies. In
    // work mode 3 no BTPS factor is used.
    EXPECT_NEAR(run.number("flow[519]"), 4.0, 1e-12);  // 0.04 × 100, inspiration positive

    // A file of 99 bytes, one short of the 100 needed, is refused with status 1.
    spiro::test::write_file_bytes(folder / "short.cal", std::vector<unsigned char>(99, 0));
    const ReplayRun short_file = replay("hold 500 8\n", {"--calibration", (folder / "short.cal").string()});
    EXPECT_EQ(short_file.status, 1);
    EXPECT_NE(short_file.error.find("shorter than 100 bytes"), std::string::npos);
}

TEST(ReplayCommand, SampleLimitMvvEndAndSilentLink) {
    // The script asks for 30,480 samples, but the run stops at 20,000.
    const ReplayRun limit = replay("hold 500 480\nhold 510 30000\n");
    EXPECT_EQ(limit.values.at("n_samples"), "20000");
    EXPECT_EQ(limit.values.at("ended_by"), "sample_limit");
    // At rate 1000 the sample limit rises to 60,000.
    const ReplayRun fast = replay("rate 1000\nhold 500 480\nhold 510 70000\n");
    EXPECT_EQ(fast.values.at("n_samples"), "60000");

    // The breath starts in the report of samples 480..483; 1,250 reports later the MVV ends.
    const ReplayRun mvv = replay("hold 500 480\nhold 600 6000\n", {"--test-type", "2"});
    EXPECT_EQ(mvv.values.at("ended_by"), "mvv");
    // The breath starts in the 4-sample report covering samples 480 to 483, so 484 samples are
    // read by then. Another 1,250 reports of 4 samples give 484 + 5000 = 5484.
    EXPECT_EQ(mvv.values.at("n_samples"), std::to_string(484 + 1250 * 4));

    const ReplayRun silent = replay("hold 500 8\nsilence 400\n");
    EXPECT_EQ(silent.values.at("link_resets"), "0");
    // Silence of 400 leaves the link alone, while 401 causes one reset.
    EXPECT_EQ(replay("hold 500 8\nsilence 401\n").values.at("link_resets"), "1");
}

TEST(ReplayCommand, BadScriptsAndOptionsAreRefusedWithTheirLine) {
    const ReplayRun bad_count = replay("hold 500 8\nhold 1025 4\n");
    EXPECT_EQ(bad_count.status, 1);
    EXPECT_NE(bad_count.error.find("line 2"), std::string::npos);
    // Script errors exit with status 1: an unknown command, rate 500, or a non-number among the
    // samples.
    EXPECT_EQ(replay("jump 3\n").status, 1);
    EXPECT_EQ(replay("rate 500\n").status, 1);
    EXPECT_EQ(replay("samples 1 2 x\n").status, 1);
    // Option errors exit with status 2 instead: too few coefficients, or a --work-mode with no
    // value.
    EXPECT_EQ(replay("hold 500 8\n", {"--coef", "1,2,3"}).status, 2);
    EXPECT_EQ(replay("hold 500 8\n", {"--work-mode"}).status, 2);
    // The BTPS factor takes pressures of 150..2000 mmHg only.
    EXPECT_EQ(replay("hold 500 8\n", {"--pressure", "149"}).status, 2);
    EXPECT_EQ(replay("hold 500 8\n", {"--pressure", "2001"}).status, 2);
    // 150 is the lowest pressure taken, so it runs.
    EXPECT_EQ(replay("hold 500 8\n", {"--pressure", "150"}).status, 0);

    // A script line longer than 4096 characters is refused, as is anything but a regular file: a folder
    // (which read as an empty script), a FIFO or /dev/zero (which hung the tool or grew it without bound).
    const ReplayRun long_line = replay("hold 500 8\n# " + std::string(5000, 'x') + "\n");
    EXPECT_EQ(long_line.status, 1);
    EXPECT_NE(long_line.error.find("line 2 is longer than 4096"), std::string::npos) << long_line.error;
    // Each kind of non-regular file must give status 1, a "cannot read" error and no output.
    for (const spiro::test::NotAFile kind : spiro::test::kNotAFile) {
        spiro::test::TempFolder folder;
        spiro::test::put_not_a_file(folder / "script", kind);
        std::ostringstream out, err;
        EXPECT_EQ(spirotool_replay({(folder / "script").string()}, out, err), 1) << describe(kind);
        EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }

    std::ostringstream out, err;
    EXPECT_EQ(spirotool_replay({"/nonexistent/script.txt"}, out, err), 1);
    // --help exits 0 and prints the script syntax under "Script:".
    EXPECT_EQ(spirotool_replay({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("Script:"), std::string::npos);
}

}  // namespace
