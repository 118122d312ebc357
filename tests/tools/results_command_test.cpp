// spirotool results on a stored consultation: the results printed, or written with the practice system's
// flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "patients/database_fixture.h"
#include "support/temp_folder.h"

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

}  // namespace
}  // namespace spiro::workstation
