// spirotool results on a stored consultation: the results printed, or written with the practice system's
// flag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "patients/database_fixture.h"
#include "support/temp_folder.h"
#include "tool_output.h"

int spirotool_results(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::workstation {
namespace {

TEST(ResultsCommand, PrintsOrWritesTheResultsOfAStoredConsultation) {
    test::TempFolder folder;
    test::PatientFile jane;  // Doe, Jane, female, no tests
    const std::filesystem::path file = test::write_consultation(folder.path(), jane);
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_results({"--consultation", file.string(), "--bronchodilator", "none"}, out, err), 0)
        << err.str();
    std::istringstream printed(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "\"Last Name\",\"Doe\"");
    EXPECT_EQ(lines[4], "\"Gender\",\"Female\"");
    EXPECT_EQ(lines[26], "\"Bronchodilator\",\"none\"");
    EXPECT_EQ(lines[49], "\"Results\"");

    std::ostringstream written, written_err;
    const std::string results = (folder / "r.txt").string(), flag = (folder / "f.txt").string();
    ASSERT_EQ(spirotool_results({"--consultation", file.string(), "--out", results, "--flag", flag}, written,
                                written_err),
              0)
        << written_err.str();
    EXPECT_EQ(written.str(), "results=" + results + "\nflag=" + flag + "\n");
    const auto bytes = test::read_file_bytes(flag);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), results + " Created\r\n");
}

// The results file gives an Asian patient the predictions of a Caucasian one of the same age, height and sex.
// NHANES III, Caucasian women (Hankinson), 55 years, 170 cm:
// FVC = -0.3560 + 0.01870 × 55 - 0.000382 × 55² + 0.00014815 × 170² = 3.798485 L.
TEST(ResultsCommand, AnAsianPatientGetsTheCaucasianPredictions) {
    test::TempFolder folder;
    const auto printed_lines = [&](std::uint8_t ethnicity, const char* last_name) {
        test::PatientFile patient(last_name, "Jane");  // female, born 5 Mar 1960, tested 7 Apr 2015, 170 cm
        patient.reference = "NHANES III";
        patient.ethnicity = ethnicity;
        const std::filesystem::path file = test::write_consultation(folder.path(), patient);
        std::ostringstream out, err;
        EXPECT_EQ(spirotool_results({"--consultation", file.string()}, out, err), 0) << err.str();
        std::istringstream printed(out.str());
        std::vector<std::string> lines;
        for (std::string line; std::getline(printed, line);) lines.push_back(line);
        EXPECT_EQ(lines.size(), 100u);
        lines.resize(100);
        return lines;
    };
    const auto caucasian = printed_lines(0, "Doe");
    const auto asian = printed_lines(3, "Roe");
    EXPECT_EQ(asian[5], "\"Ethnicity\",\"\"Asian\"");
    EXPECT_EQ(asian[50].rfind("\"FVC\",\"3.80\",", 0), 0u) << asian[50];
    for (int i = 50; i < 66; ++i) EXPECT_EQ(asian[i], caucasian[i]) << "line " << i + 1;
}

// The results file and its flag are written together or not at all. A flag name one character longer than
// the file system takes (its NAME_MAX, 255 on the usual ones) leaves no results file and no hidden copy, and
// a results file already there (an earlier save's) keeps its bytes; a flag name of exactly NAME_MAX
// characters is taken, and both files are written.
TEST(ResultsCommand, AFlagNameTooLongForTheFileSystemLeavesNoResultsFile) {
    test::TempFolder folder;
    const std::filesystem::path file = test::write_consultation(folder.path(), test::PatientFile{});
    const std::filesystem::path practice = folder / "practice";
    std::filesystem::create_directory(practice);
    const long longest = ::pathconf(practice.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 0);
    const std::string results = (practice / "result.txt").string();
    const std::string too_long =
        (practice / std::string(static_cast<std::size_t>(longest) + 1, 'f')).string();
    const std::string longest_name =
        (practice / std::string(static_cast<std::size_t>(longest), 'f')).string();

    const test::ToolOutput refused = test::run_tool(
        spirotool_results, {"--consultation", file.string(), "--out", results, "--flag", too_long});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.error.find("File name too long"), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.values.empty());
    EXPECT_EQ(test::sorted_file_names(practice), std::vector<std::string>{});

    test::write_file_bytes(results, {'o', 'l', 'd'});
    EXPECT_EQ(test::run_tool(spirotool_results,
                             {"--consultation", file.string(), "--out", results, "--flag", too_long})
                  .status,
              1);
    EXPECT_EQ(test::read_file_bytes(results), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(test::sorted_file_names(practice), std::vector<std::string>{"result.txt"});

    const test::ToolOutput written = test::run_tool(
        spirotool_results, {"--consultation", file.string(), "--out", results, "--flag", longest_name});
    ASSERT_EQ(written.status, 0) << written.error;
    EXPECT_EQ(written.values.at("flag"), longest_name);
    const auto replaced = test::read_file_bytes(results);
    EXPECT_EQ(std::string(replaced.begin(), replaced.end()).rfind("\"Last Name\",\"Doe\"\r\n", 0), 0u);
    const auto flag = test::read_file_bytes(longest_name);
    EXPECT_EQ(std::string(flag.begin(), flag.end()), results + " Created\r\n");
    EXPECT_EQ(test::sorted_file_names(practice).size(), 2u);
}

}  // namespace
}  // namespace spiro::workstation
