// spirotool analyse: reading a series, End's analysis, and name=value output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "tools/tool_output.h"

int spirotool_analyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::testing {
namespace {

using test::ToolOutput;

ToolOutput analyse(const std::vector<std::string>& args) {
    return test::run_tool(spirotool_analyse, args);
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    test::write_file_bytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}

// The short blow of the End analysis tests (peak -60 at 10, V(99) = 102.5).
core::vol_flow_point short_blow(int i) {
    if (i <= 4) return {0, 0};
    if (i <= 9) return {i - 4.0, -20};
    if (i <= 29) return {5 + 4.0 * (i - 9), -60};
    if (i <= 99) return {85 + 0.25 * (i - 29), -10};
    return {102.5, 0};
}

// The short blow as text, with a comment line, a blank line and Windows line ends, which the reader skips
// or trims.
std::string short_blow_text() {
    std::ostringstream text;
    text << "# volume,flow\r\n\r\n";
    for (int i = 0; i < 420; ++i) text << short_blow(i).volume << ", " << short_blow(i).flow << "\r\n";
    return text.str();
}

TEST(SpirotoolAnalyse, PrintsTheBestSegmentsAndMvv) {
    test::TempFolder folder;
    write_text(folder / "short.txt", short_blow_text());
    const ToolOutput run = analyse({"--rate", "335", "--mode", "2", (folder / "short.txt").string()});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(run.values.at("n_samples"), "420");
    EXPECT_EQ(run.values.at("curve_count"), "1");
    EXPECT_EQ(run.values.at("mvv"), "0");
    EXPECT_EQ(run.values.at("exp.curve"), "1");
    EXPECT_EQ(run.values.at("exp.start_index"), "5");
    EXPECT_EQ(run.values.at("exp.end_index"), "99");
    EXPECT_EQ(run.values.at("exp.fvc"), "3.38333333333333");   // 101.5 / 30
    EXPECT_EQ(run.values.at("exp.fev1"), "3.38333333333333");  // shorter than one second
    EXPECT_EQ(run.values.at("exp.pef"), "4");                  // 60 / 15
    EXPECT_EQ(run.values.at("exp.fef2575"), "4");
    EXPECT_EQ(run.values.at("exp.zero_index"), "342");          // time zero 7 + 335
    EXPECT_EQ(run.values.at("exp.bev"), "0.0666666666666667");  // (V(7) - V(5)) / 30 = 2 / 30
    EXPECT_EQ(run.values.at("ins.curve"), "0");
    EXPECT_EQ(run.values.count("ins.fivc"), 0u);  // no inspiratory segment, no values

    // Mode 1 measures from the start (5 + 335); at 1000 samples per second one second is 1000 samples.
    EXPECT_EQ(analyse({"--mode", "1", (folder / "short.txt").string()}).values.at("exp.zero_index"), "340");
    EXPECT_EQ(analyse({"--rate", "1000", (folder / "short.txt").string()}).values.at("exp.zero_index"),
              "1007");
}

TEST(SpirotoolAnalyse, MvvTestType) {
    test::TempFolder folder;
    // Four breaths of 30 samples (e - s = 29): 1.0 L each (volume 0 -> 30 units), flow -30, then 30
    // samples of inspiration back to 0; 1340 samples at 335 per second = 4 s. MVV = 60 / 4 * 4 = 60 L/min.
    std::ostringstream text;
    for (int breath = 0; breath < 4; ++breath) {
        for (int k = 0; k < 30; ++k) text << 30.0 * k / 29 << ",-30\n";
        for (int k = 1; k <= 30; ++k) text << 30.0 * (30 - k) / 30 << ",30\n";
    }
    for (int i = 240; i < 1340; ++i) text << "0,0\n";
    write_text(folder / "mvv.txt", text.str());
    const ToolOutput run = analyse({"--type", "2", (folder / "mvv.txt").string()});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_NEAR(std::stod(run.values.at("mvv")), 60, 1e-9);
}

TEST(SpirotoolAnalyse, RefusesBadArgumentsAndBadFiles) {
    test::TempFolder folder;
    write_text(folder / "bad.txt", "1,2\n3;4\n");
    write_text(folder / "nan.txt", "1,2\nnan,4\n");
    write_text(folder / "good.txt", "0,0\n");
    const std::string good = (folder / "good.txt").string();
    test::put_not_a_file(folder / "fifo", test::NotAFile::fifo);
    test::put_not_a_file(folder / "zeros", test::NotAFile::endless);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{}, 2, "no file given"},
        {{"--rate", "500", good}, 2, "--rate takes 335|1000"},
        {{"--mode", "3", good}, 2, "--mode takes 0|1|2"},
        {{"--mode"}, 2, "spirotool analyse: --mode needs a value"},
        {{"--speed", "1", good}, 2, "spirotool analyse: unknown option '--speed'"},
        {{good, good, good, good, good, good, good, good, good, good, good},
         2,
         "more than 10 test files given"},
        {{"--age", "121", good}, 2, "--age takes 0..120"},
        {{"--spiro-mode", "102", good}, 2, "--spiro-mode takes 100|101"},
        {{good, "post:" + (folder / "missing.txt").string()}, 1, "cannot read"},
        {{(folder / "missing.txt").string()}, 1, "cannot read"},
        {{(folder / "fifo").string()}, 1, "not a regular file"},
        {{folder.path().string()}, 1, "Is a directory"},
        {{(folder / "zeros").string()}, 1, "not a regular file"},
        {{(folder / "bad.txt").string()}, 1, "line 2: expected \"volume,flow\" with two finite numbers"},
        {{(folder / "nan.txt").string()}, 1, "line 2:"},
    };
    for (const Case& c : cases) {
        const ToolOutput run = analyse(c.args);
        EXPECT_EQ(run.status, c.status) << run.error;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
        EXPECT_TRUE(run.values.empty());
    }

    // An empty series analyses to nothing.
    write_text(folder / "empty.txt", "");
    const ToolOutput empty = analyse({(folder / "empty.txt").string()});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.values.at("curve_count"), "0");
    EXPECT_EQ(empty.values.at("exp.curve"), "0");
}

// The full blow of the End analysis tests (manoeuvre_analysis_test.cpp works out its values by hand): segment
// 19..1343, FVC = FEV6 = 167.5 / 30 L, FEV1 123.75 / 30 = 4.125 L, PEF 120 / 15 = 8 L/s, FET 1306 / 335 s,
// end volume change 0.6875 / 30 L, back-extrapolated volume 2.5 / 30 L, time to peak 35 / 335 s, and an
// inspiration 2000..2006 of FIVC 6 / 30 = 0.2 L. The strong variant blasts harder at the peak (flow -150
// at sample 59: PEF 10 L/s) and breathes in twice as fast (FIVC 12 / 30 = 0.4 L); its volumes up to the
// inspiration, and so every other expiratory value, are the same.
core::vol_flow_point full_blow(int i, bool strong) {
    if (i <= 9) return {0, 0};
    if (i <= 19) return {0, -0.05};
    if (i <= 24) return {0.5 * (i - 19), -1};
    if (i <= 58) return {2.5 + 3 * (i - 24), -100};
    if (i == 59) return {107.5, strong ? -150.0 : -120.0};
    if (i <= 1019) return {107.5 + 0.0625 * (i - 59), -5};
    if (i <= 1999) return {167.5, 0};
    const double rate = strong ? 2 : 1;
    return {167.5 - rate * (i - 1999), 10 * rate};
}

std::string full_blow_text(bool strong) {
    std::ostringstream text;
    for (int i = 0; i < 2010; ++i)
        text << full_blow(i, strong).volume << ',' << full_blow(i, strong).flow << '\n';
    return text.str();
}

TEST(SpirotoolAnalyse, AConsultationOfFourTests) {
    test::TempFolder folder;
    write_text(folder / "plain.txt", full_blow_text(false));
    write_text(folder / "strong.txt", full_blow_text(true));
    const std::string plain = (folder / "plain.txt").string();
    const std::string strong = (folder / "strong.txt").string();
    // Pre tests 1 (plain), 2 (strong), 3 (plain), post test 4 (plain); a 9-year-old patient.
    const ToolOutput run = analyse({"--age", "9", plain, strong, plain, "post:" + plain});
    ASSERT_EQ(run.status, 0) << run.error;
    const auto& v = run.values;

    // FVC + FEV1 is the same for the three pre tests: each later test goes before the earlier ones.
    EXPECT_EQ(v.at("rank1_pre_test"), "3");
    EXPECT_EQ(v.at("rank2_pre_test"), "2");
    EXPECT_EQ(v.at("rank3_pre_test"), "1");
    // FIVC 0.2, 0.4, 0.2: test 2 first, then test 3 before test 1.
    EXPECT_EQ(v.at("rank1_pre_ins_test"), "2");
    EXPECT_EQ(v.at("rank2_pre_ins_test"), "3");
    EXPECT_EQ(v.at("rank3_pre_ins_test"), "1");
    EXPECT_EQ(v.at("rank1_post_test"), "4");
    EXPECT_EQ(v.at("rank2_post_test"), "0");
    EXPECT_EQ(v.at("rank1_post_ins_test"), "4");
    EXPECT_EQ(v.at("best_pre_test"), "3");
    EXPECT_EQ(v.at("second_pre_test"), "2");
    EXPECT_EQ(v.at("third_pre_test"), "1");
    EXPECT_EQ(v.at("best_pre_ins_test"), "2");
    EXPECT_EQ(v.at("best_post_test"), "4");
    EXPECT_EQ(v.at("chosen_pre_test"), "0");

    EXPECT_EQ(v.at("rep_fvc_pre_max"), "5.58333333333333");  // 167.5 / 30
    EXPECT_EQ(v.at("rep_fvc_pre_second"), "5.58333333333333");
    EXPECT_EQ(v.at("rep_fev1_pre_max"), "4.125");
    EXPECT_EQ(v.at("rep_fev1_pre_second"), "4.125");
    EXPECT_EQ(v.at("rep_fvc_post_max"), "5.58333333333333");
    EXPECT_EQ(v.at("rep_fvc_post_second"), "0");
    EXPECT_EQ(v.at("rep_pef_pre_max"), "10");
    EXPECT_EQ(v.at("rep_pef_pre_second"), "8");

    // Pre: FVC, FEV1 and FEV6 differences 0: grade A. One post test: not graded.
    EXPECT_EQ(v.at("session_text"), "Good test session");
    EXPECT_EQ(v.at("grade_pre"), "A");
    EXPECT_EQ(v.at("grade_post"), "");
    EXPECT_EQ(v.at("grade_line"), "Good test session  Grade (Pre:A  Post: )");

    // Advice at each End. Tests 1 and 2 end with fewer than two stored tests and pass rules 1, 5 and 6
    // (1324 samples; FET below 6 s but an end volume change of 0.0229 L; BEV 0.083 L). Tests 3 and 4 have a
    // PEF 2 L/s below the largest pre PEF (test 2); the post test is compared with the pre maxima too.
    EXPECT_EQ(v.at("test1.advice"), "Acceptable Test");
    EXPECT_EQ(v.at("test2.advice"), "Acceptable Test");
    EXPECT_EQ(v.at("test3.advice"), "Blast out harder");
    EXPECT_EQ(v.at("test4.advice"), "Blast out harder");
    EXPECT_EQ(v.at("test4.post"), "1");
    EXPECT_EQ(v.count("test1.dfvc"), 0u);
    EXPECT_EQ(v.at("test2.dfvc"), "0");
    EXPECT_EQ(v.at("test3.dfev1"), "0");
    EXPECT_EQ(v.count("test4.dfvc"), 0u) << "no other post test";

    // Quality rows of the best pre trial (test 3): FET 3.9 s passes a child's limit of 3 s.
    EXPECT_EQ(v.at("quality.pre.test"), "3");
    EXPECT_EQ(v.at("quality.pre.fet.label"), "Fet100%");
    EXPECT_EQ(v.at("quality.pre.fet.passes"), "1");
    EXPECT_EQ(v.at("quality.pre.fet.limit"), ">3.00");
    EXPECT_EQ(v.at("quality.pre.bev.passes"), "1");
    EXPECT_EQ(v.at("quality.pre.end_volume_change.shown"), "1");  // window 1605 samples
    EXPECT_EQ(v.at("quality.pre.end_volume_change.passes"), "1");
    EXPECT_EQ(v.at("quality.post.test"), "4");
    EXPECT_EQ(v.at("quality.post.time_to_peak.passes"), "1");  // 0.104 s

    // The End lines describe the last test before Accept recomputed the stored tests (which gives every
    // test an MVV).
    EXPECT_EQ(v.at("n_samples"), "2010");
    EXPECT_EQ(v.at("exp.fvc"), "5.58333333333333");
    EXPECT_EQ(v.at("mvv"), "0");
}

}  // namespace
}  // namespace spiro::testing
