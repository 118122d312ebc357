// The practice system's results file line by line, and the writing of it and its flag file.
#include "patients/results_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "database_fixture.h"
#include "support/file_faults.h"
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
        core::test_record& t = s.test(n);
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
    c.inputs.test_type = core::TestType::mvv;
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

// The results file gives an Asian patient the Caucasian code (0), as Indian and Other patients: the practice
// system receives Caucasian predictions, also from the sets that have an Asian group or none. NHANES III,
// Caucasian men (Hankinson): FVC = -0.1933 + 0.00064 × 40 - 0.000269 × 40² + 0.00018642 × 180² = 5.441908 L,
// pre 4.2 → 77.179 %, post 4.5 → 82.692 %; FEV1 = 0.5536 - 0.01303 × 40 - 0.000172 × 40² + 0.00014098 × 180²
// = 4.324952 L, pre 3.3 → 76.301 %, post 3.6 → 83.238 %. Line 6 still names the patient's group.
TEST(ResultsFile, AnAsianPatientGetsTheCaucasianPredictions) {
    Consultation asian;
    asian.s.ethnicity = 3;
    asian.s.reference = "NHANES III";
    const auto lines = asian.build();
    EXPECT_EQ(lines[5], "\"Ethnicity\",\"\"Asian\"");
    EXPECT_EQ(lines[50],
              "\"FVC\",\"5.44\",\"4.20\",\"77.18\",\"4.50\",\"82.69\",\"7.14\",\"4.00\",\"4.20\",\"4.50\","
              "\"4.40\",");
    EXPECT_EQ(lines[52],
              "\"Fev1\",\"4.32\",\"3.30\",\"76.30\",\"3.60\",\"83.24\",\"9.09\",\"3.20\",\"3.30\",\"3.60\","
              "\"3.50\",");
    // The interpretation beside them predicts as the report does, with the Asian code.
    EXPECT_EQ(asian.predicted.norm.norm_ethnic, predicted::kEthnicAsian);

    // Every parameter line equals a Caucasian patient's of the same age, height and sex, under each set that
    // tells the groups apart (HSU: a boy of 12 and 150 cm).
    const struct {
        const char* set;
        int birth_year, height_cm;
    } cases[] = {{"NHANES III", 1984, 180}, {"Schoenberg", 1984, 180}, {"Knudson", 1984, 180},
                 {"HSU", 2012, 150}};
    for (const auto& c : cases) {
        Consultation caucasian, asian_patient;
        asian_patient.s.ethnicity = 3;
        for (Consultation* p : {&caucasian, &asian_patient}) {
            p->s.reference = c.set;
            p->s.birth_year = c.birth_year;
            p->s.height_cm = c.height_cm;
        }
        const auto expected = caucasian.build();
        const auto got = asian_patient.build();
        EXPECT_NE(expected[50].substr(0, 9), "\"FVC\",\"\",") << c.set << ": a predicted FVC";
        for (int i = 50; i < 66; ++i) EXPECT_EQ(got[i], expected[i]) << c.set << ", line " << i + 1;
    }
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
    // The data folder lies elsewhere: these are the practice system's files.
    const KeptFolders kept = kept_folders(temp / "data", core::sett{});
    const auto error = write_results_files(results, flag, lines, kept);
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
    EXPECT_FALSE(write_results_files({}, temp / "flag2.txt", lines, kept).has_value());
    EXPECT_FALSE(fs::exists(temp / "flag2.txt"));
    EXPECT_TRUE(write_results_files(temp / "missing" / "r.txt", temp / "flag3.txt", lines, kept).has_value());
    EXPECT_FALSE(fs::exists(temp / "flag3.txt"));

    // A flag file that cannot be written (its folder is missing, or is a file) is found before anything is
    // written: no new results file, and the one there keeps its bytes.
    auto other_lines = lines;
    other_lines[0] = "\"Last Name\",\"Roe\"";
    for (const fs::path& unwritable : {temp / "missing" / "f.txt", results / "f.txt"}) {
        SCOPED_TRACE(unwritable.string());
        EXPECT_TRUE(write_results_files(temp / "r4.txt", unwritable, lines, kept).has_value());
        EXPECT_FALSE(fs::exists(temp / "r4.txt"));
        const auto refused = write_results_files(results, unwritable, other_lines, kept);
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->find(unwritable.string()), std::string::npos) << *refused;
        EXPECT_EQ(test::read_file_bytes(results), bytes);
    }
}

// A data folder as the program keeps it, and a folder of the practice system beside it.
struct PracticeFolders {
    test::TempFolder temp;
    fs::path data = temp / "data";
    fs::path tests = data / "tests";
    fs::path practice = temp / "practice";
    KeptFolders kept;
    fs::path consultation;

    PracticeFolders() {
        for (const fs::path& f : {tests, data / "calibrations", data / "reports", practice})
            fs::create_directories(f);
        consultation = test::write_consultation(tests, test::PatientFile{});
        test::write_file_bytes(tests / "index.idx", std::vector<unsigned char>(2000, 7));
        test::write_file_bytes(tests / "index.lock", {});
        test::write_file_bytes(data / "settings.spi", std::vector<unsigned char>(300, 1));
        test::write_file_bytes(data / "calibrations" / "run.raw", std::vector<unsigned char>(300, 2));
        kept = kept_folders(data, core::sett{});
    }
};

// Every file of both folders with its bytes, and which entries are what.
std::map<std::string, std::vector<unsigned char>> everything(const fs::path& folder) {
    std::map<std::string, std::vector<unsigned char>> all;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_symlink()) all[name + " (link)"] = {};
        else if (e.is_regular_file()) all[name] = test::read_file_bytes(e.path());
        else all[name + " (" + std::to_string(static_cast<int>(e.status().type())) + ")"] = {};
    }
    return all;
}

TEST(ResultsFile, PathsThatNameTheProgramsFilesOrNoFileAreRefusedAndLeftAsTheyAre) {
    PracticeFolders f;
    const auto lines = Consultation{}.build();
    ::mkfifo((f.practice / "pipe").c_str(), 0600);
    fs::create_directory(f.practice / "folder");
    fs::create_symlink("/dev/null", f.practice / "device");
    const fs::path copied = f.practice / "old consultation.spi";  // a consultation outside the tests folder
    fs::copy_file(f.consultation, copied);
    fs::create_symlink(f.tests / "index.idx", f.practice / "link to index");

    struct Case {
        const char* what;
        fs::path results, flag;
        const char* says;
    };
    const fs::path ok = f.practice / "results.txt";
    const Case cases[] = {
        {"a consultation as results, the index as flag", f.consultation, f.tests / "index.idx",
         "tests folder"},
        {"the index lock as flag", ok, f.tests / "index.lock", "tests folder"},
        {"a new name in the tests folder", f.tests / "results.txt", {}, "tests folder"},
        {"the settings file", f.data / "settings.spi", {}, "data folder"},
        {"a new name in the data folder", f.data / "results.txt", {}, "data folder"},
        {"a calibration run", f.data / "calibrations" / "run.raw", {}, "calibrations folder"},
        {"a consultation elsewhere", copied, {}, "is a consultation file"},
        {"a link to the index", f.practice / "link to index", {}, "tests folder"},
        {"a FIFO", f.practice / "pipe", {}, "is a FIFO"},
        {"a folder as flag", ok, f.practice / "folder", "is a folder"},
        {"a link to a device", f.practice / "device", {}, "is a device"},
        {"results and flag one path", ok, ok, "are both"},
        {"results and flag one path by two names", ok, f.practice / "." / "results.txt", "are both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data_before = everything(f.data);
        const auto practice_before = everything(f.practice);
        const auto error = write_results_files(c.results, c.flag, lines, f.kept);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.says), std::string::npos) << *error;
        EXPECT_EQ(everything(f.data), data_before);
        EXPECT_EQ(everything(f.practice), practice_before);
    }

    // The reports folder and the practice system's own folder take results files.
    EXPECT_FALSE(write_results_files(f.data / "reports" / "r.txt", ok, lines, f.kept).has_value());
    EXPECT_TRUE(fs::is_regular_file(ok));
    EXPECT_FALSE(write_results_files(ok, f.practice / "flag.txt", lines, f.kept).has_value());
}

TEST(ResultsFile, AccentedPathsAreWindows1252TextsInBothFiles) {
    test::TempFolder temp;
    Consultation c;
    c.inputs.shown_consultation = "/data/tests/M\xC3\xBCller, Jos\xC3\xA9, NP1.spi";  // UTF-8 on disk
    c.settings.reports_folder = "/data/reports";
    const auto lines = c.build();
    EXPECT_EQ(lines[78], "\"Report1\",\"/data/reports/M\xFCller, Jos\xE9, NP1 01.wmf\"");
    const fs::path folder = temp / "Praxis K\xC3\xB6ln";
    fs::create_directory(folder);
    ASSERT_FALSE(
        write_results_files(folder / "r.txt", folder / "f.txt", lines, kept_folders(temp / "data", {})));
    const auto flag = test::read_file_bytes(folder / "f.txt");
    EXPECT_EQ(std::string(flag.begin(), flag.end()),
              temp.path().string() + "/Praxis K\xF6ln/r.txt Created\r\n");
}

// A flag file that fails once both folders passed their checks leaves the results as they were: no results
// file, or an earlier save's with its bytes and mode, or the link that stood at its name, and no hidden copy
// of either file. The flag's bytes find the disk full (here a limit of 220 bytes a file: the results file of
// 100 empty lines is 100 x 2 = 200 bytes and fits, the flag holds the results path of more than 250
// characters and does not), or a folder has taken the flag's name by the time it is named.
TEST(ResultsFile, AFlagFileThatFailsLeavesTheResultsAsTheyWere) {
    enum class Fault { full_disk, folder_at_its_name };
    enum class Earlier { nothing, file, link };
    const std::array<std::string, kResultsLines> empty_lines{};
    const std::vector<unsigned char> earlier_bytes{'o', 'l', 'd'};
    for (const Fault fault : {Fault::full_disk, Fault::folder_at_its_name}) {
        for (const Earlier earlier : {Earlier::nothing, Earlier::file, Earlier::link}) {
            SCOPED_TRACE(std::string(fault == Fault::full_disk ? "full disk" : "a folder at its name") +
                         (earlier == Earlier::nothing ? ", no results file before"
                          : earlier == Earlier::file  ? ", an earlier results file"
                                                      : ", a link to an earlier results file"));
            test::TempFolder temp;
            const std::string results_name(250, 'r');
            const fs::path results = temp / results_name;
            const fs::path flag = temp / "flag.txt";
            const fs::path earlier_file = earlier == Earlier::link ? temp / "earlier.txt" : results;
            if (earlier != Earlier::nothing) {
                test::write_file_bytes(earlier_file, earlier_bytes);
                ::chmod(earlier_file.c_str(), 0640);
            }
            if (earlier == Earlier::link) fs::create_symlink("earlier.txt", results);
            PracticeWriteSteps steps;
            int flushed = 0;  // the results file's bytes, then the flag file's
            if (fault == Fault::folder_at_its_name)
                steps.after_bytes = [&] {
                    if (++flushed == 2) fs::create_directory(flag);
                };
            std::optional<std::string> error;
            {
                std::optional<test::FileSizeLimit> limit;
                if (fault == Fault::full_disk) {
                    limit.emplace(220);
                    ASSERT_TRUE(limit->active());
                }
                error =
                    write_results_files(results, flag, empty_lines, kept_folders(temp / "data", {}), steps);
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->rfind("Cannot write " + flag.string() + ": ", 0), 0u) << *error;
            std::vector<std::string> expected;
            if (earlier == Earlier::link) expected.push_back("earlier.txt");
            if (fault == Fault::folder_at_its_name) expected.push_back("flag.txt");
            if (earlier != Earlier::nothing) expected.push_back(results_name);
            EXPECT_EQ(test::sorted_file_names(temp.path()), expected);
            if (earlier == Earlier::link) {
                ASSERT_TRUE(fs::is_symlink(results));
                EXPECT_EQ(fs::read_symlink(results), "earlier.txt");
            }
            if (earlier != Earlier::nothing) {
                EXPECT_EQ(test::read_file_bytes(earlier_file), earlier_bytes);
                struct stat st {};
                ASSERT_EQ(::stat(earlier_file.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0640u);
            }
        }
    }
}

TEST(ResultsFile, AResultsFileInTheDataFolderIsPrivateLikeEveryFileThere) {
    PracticeFolders f;
    const auto lines = Consultation{}.build();
    const fs::path in_reports = f.data / "reports" / "r.txt";
    const fs::path outside = f.practice / "r.txt";
    // An older results file readable by others is made private when it is replaced.
    test::write_file_bytes(in_reports, {1});
    ::chmod(in_reports.c_str(), 0644);
    const mode_t old_mask = ::umask(022);
    EXPECT_FALSE(write_results_files(in_reports, {}, lines, f.kept).has_value());
    EXPECT_FALSE(write_results_files(outside, {}, lines, f.kept).has_value());
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat(in_reports.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // the practice system's: the ordinary permissions
}

}  // namespace
}  // namespace spiro::patients
