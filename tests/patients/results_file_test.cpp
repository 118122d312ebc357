// The practice system's results file line by line, and the writing of it and its flag file.
#include "patients/results_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;

// A male patient of 180 cm born 1 Jan 1984, tested 15 Jun 2024 (age 40), Knudson's set, four FVC tests:
// 1 and 2 before the bronchodilator, 3 and 4 after it. Each test's best curves carry only FVC and FEV1.
struct Consultation {
    core::ses s;
    core::sett settings;
    predicted::PredictedState predicted;
    ResultsInputs inputs;
    core::UiTexts texts;

    Consultation() {
        s.last_name = "Doe";
        s.first_name = "John";
        s.patient_id = "P1";
        s.sex = 0;
        s.ethnicity = 0;
        s.birth_day = 1;
        s.birth_month = 1;
        s.birth_year = 1984;
        s.test_day = 15;
        s.test_month = 6;
        s.test_year = 2024;
        s.height_cm = 180;
        s.weight_kg = 80;
        s.reference = "Knudson";
        s.position = 1;
        // Predictions unaltered, as the settings file's loader sets them.
        for (auto member : core::kStoredAdjustPercentages) settings.*member = 100;
        settings.adjust_fev1_fev6 = settings.fvc_adjust2 = 100;
        settings.reports_folder = "/data/reports";
        settings.checked_date = "June 01, 2024, 09:00:00 AM";
        settings.calibrated_date = "May 01, 2024, 09:00:00 AM";
        inputs.bronchodilator_text = "none";
        inputs.manual_report = "Line one\r\nLine two";
        inputs.shown_consultation = "/data/tests/Doe, John, X.spi";
        add_test(4.0, 3.2, 0);
        add_test(4.2, 3.3, 0);
        add_test(4.5, 3.6, 1);
        add_test(4.4, 3.5, 1);
        s.best_pre_test = s.best_pre_ins_test = 2;
        s.best_post_test = s.best_post_ins_test = 3;
    }
    void add_test(double fvc, double fev1, std::uint8_t post) {
        const int n = ++s.test_count;
        core::tidal& t = s.test(n);
        t.post = post;
        t.curves.resize(2);
        t.curves[1].fvc = fvc;
        t.curves[1].fev1 = fev1;
        t.best_exp_curve = t.best_ins_curve = 1;
    }
    std::array<std::string, kResultsLines> build() {
        return build_results_lines(s, settings, predicted, inputs, texts);
    }
};

// Knudson, men from 25 years: FVC = 0.0844 × 180 − 8.7818 − 0.0298 × 40 = 5.2182 L,
// FEV1 = 0.0665 × 180 − 6.5147 − 0.0292 × 40 = 4.2873 L.
// FVC: pre 4.2 → 100 × 4.2 / 5.2182 = 80.488 %; post 4.5 → 86.237 %; change 0.3 / 4.2 = 7.1429 %.
// FEV1: pre 3.3 → 76.972 %; post 3.6 → 83.969 %; change 0.3 / 3.3 = 9.0909 %.
TEST(ResultsFile, FvcWithPreAndPostTests) {
    Consultation c;
    const auto lines = c.build();
    EXPECT_EQ(lines[0], "\"Last Name\",\"Doe\"");
    EXPECT_EQ(lines[4], "\"Gender\",\"Male\"");
    EXPECT_EQ(lines[5], "\"Ethnicity\",\"\"Caucasian\"");
    EXPECT_EQ(lines[6], "\"Birth year\",\"1984\"");
    EXPECT_EQ(lines[24], "\"Position\",\"Sitting\"");
    EXPECT_EQ(lines[26], "\"Bronchodilator\",\"none\"");
    EXPECT_EQ(lines[27], "");
    EXPECT_EQ(lines[49], "\"Results\"");
    EXPECT_EQ(lines[50],
              "\"FVC\",\"5.22\",\"4.20\",\"80.49\",\"4.50\",\"86.24\",\"7.14\",\"4.00\",\"4.20\",\"4.50\","
              "\"4.40\",");
    EXPECT_EQ(lines[52],
              "\"Fev1\",\"4.29\",\"3.30\",\"76.97\",\"3.60\",\"83.97\",\"9.09\",\"3.20\",\"3.30\",\"3.60\","
              "\"3.50\",");
    // FEF25 has no prediction in this set and reads 0 in every test: no %, and no change from a pre of 0.
    EXPECT_EQ(lines[56],
              "\"Fef25\",\"\",\"0.00\",\"\",\"0.00\",\"\",\"\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",");
    // Every parameter line: the key and 6 + 4 fields.
    for (int i = 50; i < 66; ++i) {
        std::size_t fields = 0;
        for (std::size_t at = lines[i].find("\","); at != std::string::npos;
             at = lines[i].find("\",", at + 1))
            ++fields;
        EXPECT_EQ(fields, 11u) << lines[i];
    }
    EXPECT_EQ(lines[66], "\"First Post\",\"3\"");
    EXPECT_EQ(lines[69], "\"Interpretation\"");
    EXPECT_EQ(lines[76], "\"Calibration Checked\",\"June 01, 2024, 09:00:00 AM\"");
    EXPECT_EQ(lines[77], "\"Last Calibrated\",\"May 01, 2024, 09:00:00 AM\"");
    EXPECT_EQ(lines[78], "\"Report1\",\"/data/reports/Doe, John, X 01.wmf\"");
    EXPECT_EQ(lines[79], "\"Report2\",\"/data/reports/Doe, John, X 02.wmf\"");
    EXPECT_EQ(lines[81], "\"Manual Report\"");
    EXPECT_EQ(lines[82], "Line one");
    EXPECT_EQ(lines[83], "Line two");
    EXPECT_EQ(lines[84], "");
    EXPECT_EQ(lines[99], "");
}

TEST(ResultsFile, OnlyPreTestsHaveNoPostFieldsAndNoPosts) {
    Consultation c;
    c.s.test_count = 2;
    c.s.best_post_test = c.s.best_post_ins_test = 0;
    c.predicted.interp_lines.fill("an older verdict");
    const auto lines = c.build();
    EXPECT_EQ(lines[50], "\"FVC\",\"5.22\",\"4.20\",\"80.49\",\"\",\"\",\"\",\"4.00\",\"4.20\",");
    EXPECT_EQ(lines[66], "\"No Posts\"");

    // Without a best pre test: empty pre fields and interpretation lines, never an older verdict.
    c.s.best_pre_test = c.s.best_pre_ins_test = 0;
    c.predicted.interp_lines.fill("an older verdict");
    const auto no_best = c.build();
    EXPECT_EQ(no_best[50], "\"FVC\",\"5.22\",\"\",\"\",\"\",\"\",\"\",\"4.00\",\"4.20\",");
    for (int i = 70; i < 75; ++i) EXPECT_EQ(no_best[i], "");
}

TEST(ResultsFile, HeightZeroKeepsOnlyThePatientBlockAndTheKeys) {
    Consultation c;
    c.s.height_cm = 0;
    const auto lines = c.build();
    EXPECT_EQ(lines[0], "\"Last Name\",\"Doe\"");
    EXPECT_EQ(lines[10], "\"Height\",\"0\"");
    EXPECT_EQ(lines[49], "\"Results\"");
    EXPECT_EQ(lines[50], "\"FVC\",");
    EXPECT_EQ(lines[65], "\"Ins_Time\",");
    for (int i = 66; i < 100; ++i) EXPECT_EQ(lines[i], "") << i + 1;
}

TEST(ResultsFile, MvvHasThreeEmptyFieldsAndNoInterpretation) {
    Consultation c;
    c.inputs.test_type = 2;
    const auto lines = c.build();
    for (int i = 50; i < 66; ++i) EXPECT_EQ(lines[i], "\"\",\"\",\"\",") << i + 1;
    EXPECT_EQ(lines[66], "\"First Post\",\"3\"");  // the post scan runs for MVV too
    for (int i = 70; i < 75; ++i) EXPECT_EQ(lines[i], "");
}

TEST(ResultsFile, UnknownSetLeavesPredictedAndPercentEmpty) {
    Consultation c;
    c.s.reference = "No such set";
    const auto lines = c.build();
    EXPECT_EQ(lines[50],
              "\"FVC\",\"\",\"4.20\",\"\",\"4.50\",\"\",\"7.14\",\"4.00\",\"4.20\",\"4.50\",\"4.40\",");
}

// The results file predicts with the report's ethnic codes: under NHANES III, which has no Asian group, an
// Asian patient's predicted and percentage fields stay empty, as the printed report shows none; a Caucasian
// patient's are filled. Knudson's set does not look at the ethnic code: both get the same line.
TEST(ResultsFile, AnAsianPatientGetsTheReportsPredictionsNotCaucasianOnes) {
    Consultation caucasian, asian;
    asian.s.ethnicity = 3;
    EXPECT_EQ(asian.build()[50], caucasian.build()[50]);  // Knudson
    caucasian.s.reference = asian.s.reference = "NHANES III";
    const std::string line = caucasian.build()[50];
    EXPECT_EQ(line.rfind("\"FVC\",\"", 0), 0u);
    EXPECT_NE(line.substr(0, 9), "\"FVC\",\"\",");  // a predicted value
    EXPECT_EQ(asian.build()[50],
              "\"FVC\",\"\",\"4.20\",\"\",\"4.50\",\"\",\"7.14\",\"4.00\",\"4.20\",\"4.50\",\"4.40\",");
}

TEST(ResultsFile, EthnicityLine) {
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "\"Ethnicity\",\"\"Caucasian\""},
                                                          {1, "\"Ethnicity\",\"\"African\""},
                                                          {2, "\"Ethnicity\",\"\"Hispanic\""},
                                                          {3, "\"Ethnicity\",\"\"Asian\""},
                                                          {4, ""},
                                                          {5, ""}};
    for (const auto& [code, text] : cases) {
        Consultation c;
        c.s.ethnicity = code;
        EXPECT_EQ(c.build()[5], text) << int(code);
    }
}

TEST(ResultsFile, WrittenWithCrLfThenTheFlagFileReadableByOthers) {
    test::TempFolder temp;
    Consultation c;
    const auto lines = c.build();
    const fs::path results = temp / "result.txt";
    const fs::path flag = temp / "flag.txt";
    const mode_t old_mask = ::umask(022);
    const auto error = write_results_files(results, flag, lines);
    ::umask(old_mask);
    ASSERT_FALSE(error.has_value()) << *error;
    const auto bytes = test::read_file_bytes(results);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t crlf = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, 100u);
    EXPECT_EQ(text.substr(0, 20), "\"Last Name\",\"Doe\"\r\n\"");
    const auto flag_bytes = test::read_file_bytes(flag);
    EXPECT_EQ(std::string(flag_bytes.begin(), flag_bytes.end()), results.string() + " Created\r\n");
    for (const fs::path& f : {results, flag}) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }

    // No file for an empty path; a missing folder is reported and no flag file written.
    EXPECT_FALSE(write_results_files({}, temp / "flag2.txt", lines).has_value());
    EXPECT_FALSE(fs::exists(temp / "flag2.txt"));
    EXPECT_TRUE(write_results_files(temp / "missing" / "r.txt", temp / "flag3.txt", lines).has_value());
    EXPECT_FALSE(fs::exists(temp / "flag3.txt"));
}

}  // namespace
}  // namespace spiro::patients
