// spirotool analyse: reading a series, End's analysis, and name=value output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/test_store.h"
#include "support/temp_folder.h"

int spirotool_analyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::testing {
namespace {

struct ToolRun {
    int status;
    std::map<std::string, std::string> values;
    std::string errors;
};

ToolRun analyse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ToolRun run{spirotool_analyse(args, out, err), {}, err.str()};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) run.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return run;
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
    const ToolRun run = analyse({"--rate", "335", "--mode", "2", (folder / "short.txt").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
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
    const ToolRun run = analyse({"--type", "2", (folder / "mvv.txt").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NEAR(std::stod(run.values.at("mvv")), 60, 1e-9);
}

TEST(SpirotoolAnalyse, RefusesBadArgumentsAndBadFiles) {
    test::TempFolder folder;
    write_text(folder / "bad.txt", "1,2\n3;4\n");
    write_text(folder / "nan.txt", "1,2\nnan,4\n");
    write_text(folder / "good.txt", "0,0\n");
    const std::string good = (folder / "good.txt").string();

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{}, 2, "no file given"},
        {{"--rate", "500", good}, 2, "--rate takes 335|1000"},
        {{"--mode", "3", good}, 2, "--mode takes 0|1|2"},
        {{"--mode"}, 2, "--mode takes 0|1|2"},
        {{"--speed", "1", good}, 2, "unknown option --speed"},
        {{good, good}, 2, "more than one file given"},
        {{(folder / "missing.txt").string()}, 1, "cannot open"},
        {{(folder / "bad.txt").string()}, 1, "line 2: expected \"volume,flow\" with two finite numbers"},
        {{(folder / "nan.txt").string()}, 1, "line 2:"},
    };
    for (const Case& c : cases) {
        const ToolRun run = analyse(c.args);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.values.empty());
    }

    // An empty series analyses to nothing.
    write_text(folder / "empty.txt", "");
    const ToolRun empty = analyse({(folder / "empty.txt").string()});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.values.at("curve_count"), "0");
    EXPECT_EQ(empty.values.at("exp.curve"), "0");
}

}  // namespace
}  // namespace spiro::testing
