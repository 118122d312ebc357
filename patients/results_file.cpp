#include "patients/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/consultation_layout.h"
#include "core/held_folder.h"
#include "core/number_text.h"
#include "core/path_inside_folder.h"
#include "core/regular_file.h"
#include "patients/consultation_index.h"
#include "platform/cp1252.h"
#include "testing/predicted_values.h"

namespace spiro::patients {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}
std::string pair_line(const std::string& key, const std::string& value) {
    return quoted(key) + "," + quoted(value);
}
// One value rounded once from the exact double to five significant digits and two decimals.
std::string value_text(double value) {
    return core::format_fixed(value, 5, 2);
}

// The sixteen parameters of lines 51 to 66: key, measured value of a curve, inspiratory or not, predicted.
struct ResultsParameter {
    const char* key;
    double (*measured)(const core::curve&);
    bool inspiratory;
    double (*predicted)(const predicted::NormBlock&);
};
constexpr ResultsParameter kResultsParameters[16] = {
    {"FVC", [](const core::curve& c) { return c.fvc; }, false,
     [](const predicted::NormBlock& n) { return n.fvc_pred; }},
    {"Fivc", [](const core::curve& c) { return c.fivc; }, true,
     [](const predicted::NormBlock& n) { return n.fivc_pred; }},
    {"Fev1", [](const core::curve& c) { return c.fev1; }, false,
     [](const predicted::NormBlock& n) { return n.fev1_pred; }},
    {"Fev1p", [](const core::curve& c) { return c.fev1_fvc; }, false,
     [](const predicted::NormBlock& n) { return n.fev1pct_pred; }},
    {"Fev3", [](const core::curve& c) { return c.fev3; }, false,
     [](const predicted::NormBlock& n) { return n.fev3_pred; }},
    {"Fev6", [](const core::curve& c) { return c.fev6; }, false,
     [](const predicted::NormBlock& n) { return n.fev6_pred; }},
    {"Fef25", [](const core::curve& c) { return c.fef25; }, false,
     [](const predicted::NormBlock& n) { return n.fef25_pred; }},
    {"Fef50", [](const core::curve& c) { return c.fef50; }, false,
     [](const predicted::NormBlock& n) { return n.fef50_pred; }},
    {"Fef75", [](const core::curve& c) { return c.fef75; }, false,
     [](const predicted::NormBlock& n) { return n.fef75_pred; }},
    {"Fef2575", [](const core::curve& c) { return c.fef2575; }, false,
     [](const predicted::NormBlock& n) { return n.fef2575_pred; }},
    // No equation set predicts FEF75-85 or the two times: their predicted and % fields stay empty.
    {"Fef7585", [](const core::curve& c) { return c.fef7585; }, false,
     [](const predicted::NormBlock&) { return 0.0; }},
    {"Fif50", [](const core::curve& c) { return c.fif50; }, true,
     [](const predicted::NormBlock& n) { return n.fif50_pred; }},
    {"Pefr", [](const core::curve& c) { return c.pef; }, false,
     [](const predicted::NormBlock& n) { return n.pef_pred; }},
    {"Pifr", [](const core::curve& c) { return c.pif; }, true,
     [](const predicted::NormBlock& n) { return n.pif_pred; }},
    {"Exp_Time", [](const core::curve& c) { return c.exp_time; }, false,
     [](const predicted::NormBlock&) { return 0.0; }},
    {"Ins_Time", [](const core::curve& c) { return c.ins_time; }, true,
     [](const predicted::NormBlock&) { return 0.0; }},
};

// The value of parameter `p` from test `test`'s best expiratory or inspiratory curve; 0 without one.
double test_value(const core::ses& s, int test, const ResultsParameter& p) {
    if (test < 1 || test > s.test_count) return 0;
    const core::test_record& t = s.test(test);
    const int index = p.inspiratory ? t.best_ins_curve : t.best_exp_curve;
    if (index < 1 || index >= static_cast<int>(t.curves.size())) return 0;
    return p.measured(t.curves[static_cast<std::size_t>(index)]);
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string without_last_four(const std::string& name) {
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

}  // namespace

std::array<std::string, kResultsLines> build_results_lines(core::ses& s, const core::sett& settings,
                                                           predicted::PredictedState& predicted,
                                                           const ResultsInputs& in,
                                                           const core::UiTexts& texts) {
    std::array<std::string, kResultsLines> out{};
    auto line = [&out](int number) -> std::string& { return out[static_cast<std::size_t>(number - 1)]; };
    const bool fvc = in.test_type == core::TestType::fvc;
    const bool svc = in.test_type == core::TestType::svc;
    const bool mvv = in.test_type == core::TestType::mvv;

    // Patient block.
    line(1) = pair_line("Last Name", s.last_name);
    line(2) = pair_line("First Name", s.first_name);
    line(3) = pair_line("ID", s.patient_id);
    line(4) = pair_line("Telephone", s.telephone);
    line(5) = pair_line("Gender", s.sex == 0 ? "Male" : "Female");
    static const char* const kEthnicWords[] = {"Caucasian", "African", "Hispanic", "Asian"};
    if (s.ethnicity < 4) line(6) = quoted("Ethnicity") + ",\"\"" + kEthnicWords[s.ethnicity] + "\"";
    line(7) = pair_line("Birth year", std::to_string(s.birth_year));
    line(8) = pair_line("Birth Month", std::to_string(s.birth_month));
    line(9) = pair_line("Birth day", std::to_string(s.birth_day));
    line(10) = pair_line("Reference", s.reference);
    line(11) = pair_line("Height", std::to_string(s.height_cm));
    line(12) = pair_line("Weight", std::to_string(s.weight_kg));
    line(13) = pair_line("Smoking per day", std::to_string(s.smoking));
    line(14) = pair_line("Illness", s.illness);
    line(15) = pair_line("Company", s.company);
    line(16) = pair_line("Dept", s.department);
    line(17) = pair_line("Industry", s.industry);
    line(18) = pair_line("Occupation", s.occupation);
    line(19) = pair_line("Medication", s.medication);
    line(20) = pair_line("Personnel Number", s.personnel_number);
    line(21) = pair_line("Medical Service Number", s.medical_number);
    line(22) = pair_line("Room Temp", std::to_string(s.room_temp));
    line(23) = pair_line("Pressure", std::to_string(s.pressure));
    line(24) = pair_line("Humidity", std::to_string(s.humidity));
    static const char* const kPositions[] = {"Unspecified", "Sitting", "Standing"};
    if (s.position < 3) line(25) = pair_line("Position", kPositions[s.position]);
    line(26) = pair_line("Bronch hours ago", std::to_string(s.bronch_hours));
    line(27) = pair_line("Bronchodilator", in.bronchodilator_text);

    if (!mvv) {
        for (int i = 0; i < 16; ++i) line(51 + i) = quoted(kResultsParameters[i].key) + ",";
    }
    const bool gate = s.height_cm > 1 && core::shows_best_tests(in.work_mode);
    if (gate) {
        const testing::AdjustPercentages percentages = testing::adjust_percentages(settings);
        // The results file's own choice of set; the interpretation below takes the report's.
        testing::predict_consultation({predicted.norm, s, in.test_type, percentages},
                                      testing::kResultsFilePrediction);
        const bool has_pre = (fvc || svc) && s.best_pre_test > 0;
        // The post fields are written for SVC as for FVC, so that the change stays in its own field.
        const bool has_post = (fvc || svc) && s.best_post_test > 0;
        for (int i = 0; i < 16; ++i) {
            const ResultsParameter& p = kResultsParameters[i];
            std::string& l = line(51 + i);
            const double pred = p.predicted(predicted.norm);
            auto field = [&l](const std::string& text) { l += quoted(text) + ","; };
            auto percent = [&](double value) { field(pred > 0 ? value_text(100.0 * value / pred) : ""); };
            if (fvc) field(pred > 0 ? value_text(pred) : "");
            const double pre =
                has_pre ? test_value(s, p.inspiratory ? s.best_pre_ins_test : s.best_pre_test, p) : 0;
            const double post =
                has_post ? test_value(s, p.inspiratory ? s.best_post_ins_test : s.best_post_test, p) : 0;
            if (has_pre) {
                field(value_text(pre));
                percent(pre);
            } else if (!mvv) {
                field("");
                field("");
            }
            if (has_post) {
                field(value_text(post));
                percent(post);
            } else {
                field("");
                field("");
            }
            // A pre value of 0 has no change in percent of it.
            field(has_pre && has_post && pre != 0 ? value_text((post - pre) / pre * 100.0) : "");
            if (fvc || svc) {
                for (int test = 1; test <= s.test_count; ++test) field(value_text(test_value(s, test, p)));
            }
        }
        // The first post test follows the last pre test; also for MVV, whose tests carry the same flag.
        int last_pre = 0;
        for (int test = 1; test <= s.test_count; ++test) {
            if (s.test(test).post == 0) last_pre = test;
        }
        line(67) = s.test_count == 0 || last_pre == s.test_count
                       ? quoted("No Posts")
                       : pair_line("First Post", std::to_string(last_pre + 1));

        // Interpretation of the best pre test; without one the lines are empty, never an older verdict.
        core::derive_age_and_bmi(s);
        predicted::InterpretationLines& interp = predicted.interp_lines;
        interp.fill(std::string());
        if ((s.sex == 0 || s.sex == 1) && s.height_cm > 1 && s.best_pre_test > 0) {
            testing::predict_consultation({predicted.norm, s, in.test_type, percentages, &predicted.gli});
            const core::test_record& pre_test = s.test(s.best_pre_test);
            predicted::InterpretationSettings options;
            options.interpretation_under18 = settings.interpretation_under18;
            options.test_type = in.test_type;
            predicted::interpretation(interp, predicted.norm, s, s.best_pre_test, pre_test.best_exp_curve,
                                      pre_test.best_ins_curve, options, texts);
            if (s.best_post_test > 0) {
                predicted::bronchi(interp, s, s.best_pre_test, pre_test.best_exp_curve,
                                   s.test(s.best_post_test).best_exp_curve, s.best_post_test, texts);
            }
        }
        if (mvv) {
            for (int i = 0; i < 5; ++i) interp[static_cast<std::size_t>(i)].clear();
        }
        line(70) = quoted("Interpretation");
        for (int i = 0; i < 5; ++i) line(71 + i) = interp[static_cast<std::size_t>(i)];

        line(77) = pair_line("Calibration Checked", settings.checked_date);
        line(78) = pair_line("Last Calibrated", settings.calibrated_date);
        const std::string stem =
            without_last_four(platform::path_text(std::filesystem::path(in.shown_consultation).filename()));
        const std::string report_base = settings.reports_folder + "/" + stem;
        line(79) = pair_line("Report1", report_base + " 01.wmf");
        line(80) = pair_line("Report2", report_base + " 02.wmf");
        line(82) = quoted("Manual Report");
        const std::vector<std::string> report = text_lines(in.manual_report);
        for (std::size_t i = 0; i < 5 && i < report.size(); ++i) line(83 + static_cast<int>(i)) = report[i];
    }
    line(50) = quoted("Results");
    return out;
}

namespace {

namespace fs = std::filesystem;

// The process's umask, read from /proc so that it is never changed (other threads may create files).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;  // the usual one, when /proc does not say
}

// What is at `file` when it is not a regular file, or nothing (also when nothing is there).
std::optional<std::string> not_a_file(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Nothing there, or a link that leads nowhere (the rename replaces the link itself).
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return std::string("a folder");
    if (S_ISFIFO(st.st_mode)) return std::string("a FIFO");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return std::string("a device");
    if (S_ISSOCK(st.st_mode)) return std::string("a socket");
    return std::string("not a regular file");
}

// Whether `file` (or, for a link, what it leads to) lies inside `folder`.
bool inside(const fs::path& folder, const fs::path& file) {
    if (folder.empty()) return false;
    if (core::lies_inside_folder(folder, file)) return true;
    std::error_code error;
    const fs::path target = fs::canonical(file, error);
    return !error && core::lies_inside_folder(folder, target);
}

// An existing regular file that holds a consultation (its format number at its place).
bool holds_consultation(const fs::path& file) {
    namespace L = core::consultation_layout;
    const core::RegularFileBytes read = core::read_regular_file(file, L::kFormatCheckSize);
    if (!read.ok() || read.bytes.size() < L::kFormatCheckSize) return false;
    const std::uint8_t* at = read.bytes.data() + L::kFormatNumber;
    const auto format = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
    return format == L::kFormatNumberValue;
}

// Whether two paths name one file: the same path once resolved, or one existing file by two names.
bool same_target(const fs::path& a, const fs::path& b) {
    std::error_code error_a, error_b;
    const fs::path resolved_a = fs::weakly_canonical(fs::absolute(a, error_a), error_a);
    const fs::path resolved_b = fs::weakly_canonical(fs::absolute(b, error_b), error_b);
    if (!error_a && !error_b && resolved_a == resolved_b) return true;
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

fs::path folder_or_default(const std::string& text, const fs::path& data_folder, const char* name) {
    // A folder text of fewer than 2 characters names no folder; the settings then use the default one.
    if (text.size() < 2) return data_folder / name;
    return settings_folder_path(text, data_folder);
}

}  // namespace

KeptFolders kept_folders(const fs::path& data_folder, const core::sett& settings) {
    KeptFolders kept;
    kept.data_folder = data_folder;
    kept.tests_folder = folder_or_default(settings.tests_folder, data_folder, "tests");
    kept.calibrations_folder = folder_or_default(settings.calibrations_folder, data_folder, "calibrations");
    kept.reports_folder = folder_or_default(settings.reports_folder, data_folder, "reports");
    return kept;
}

std::optional<std::string> practice_path_problem(const fs::path& file, const KeptFolders& kept) {
    const std::string named = platform::path_text(file);
    if (const auto what = not_a_file(file))
        return named + " is " + *what + ", not a file; it is left as it is.";
    if (inside(kept.tests_folder, file))
        return named +
               " lies in the program's tests folder, whose files (consultations, index.idx, "
               "index.lock) only the program writes.";
    if (inside(kept.calibrations_folder, file))
        return named + " lies in the program's calibrations folder, whose files only the program writes.";
    if (inside(kept.data_folder, file) && !inside(kept.reports_folder, file))
        return named + " lies in the program's data folder, whose files only the program writes.";
    if (holds_consultation(file)) return named + " is a consultation file.";
    return std::nullopt;
}

std::optional<std::string> held_folder_problem(const core::HeldFolder& folder, const fs::path& file,
                                               const KeptFolders& kept) {
    const std::string named = platform::path_text(file);
    if (!folder.is_open()) return "Cannot write " + named + ": " + std::strerror(folder.error_number());
    const std::optional<core::FolderId> tests = core::folder_id(kept.tests_folder);
    const std::optional<core::FolderId> calibrations = core::folder_id(kept.calibrations_folder);
    const std::optional<core::FolderId> data = core::folder_id(kept.data_folder);
    const std::optional<core::FolderId> reports = core::folder_id(kept.reports_folder);
    bool in_data = false;
    bool in_reports = false;
    for (const core::FolderId& id : folder.lineage()) {
        if (tests && id == *tests)
            return named +
                   " lies in the program's tests folder, whose files (consultations, index.idx, "
                   "index.lock) only the program writes.";
        if (calibrations && id == *calibrations)
            return named + " lies in the program's calibrations folder, whose files only the program writes.";
        in_data = in_data || (data && id == *data);
        in_reports = in_reports || (reports && id == *reports);
    }
    if (in_data && !in_reports)
        return named + " lies in the program's data folder, whose files only the program writes.";
    return std::nullopt;
}

namespace {

// The mode a practice file takes: 0600 in the data folder; elsewhere an existing file's own, or what the
// umask gives a new file.
mode_t practice_file_mode(const core::HeldFolder& folder, const std::string& name, bool in_data_folder) {
    if (in_data_folder) return 0600;
    struct stat st {};
    if (::fstatat(folder.descriptor(), name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0666 & ~current_umask();
}

// The folder of a practice file, held open, once it was found fit to take the file: not one of the
// program's folders (held_folder_problem), one the program may create files in, and one that can hold the
// file's name (not longer than its file system allows).
std::optional<std::string> checked_folder_problem(const core::HeldFolder& folder, const fs::path& file,
                                                  const KeptFolders& kept, const PracticeWriteSteps& steps) {
    if (auto problem = held_folder_problem(folder, file, kept)) return problem;
    if (::faccessat(folder.descriptor(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return "Cannot write " + platform::path_text(file) + ": " + std::strerror(errno);
    struct stat st {};
    if (::fstatat(folder.descriptor(), file.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno != ENOENT)
        return "Cannot write " + platform::path_text(file) + ": " + std::strerror(errno);
    if (steps.after_check) steps.after_check();
    return std::nullopt;
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// `bytes` as the file of the held, checked folder, with the mode a practice file takes there.
core::FolderFile practice_file(const core::HeldFolder& folder, const fs::path& file,
                               std::vector<std::uint8_t> bytes, const KeptFolders& kept) {
    core::FolderFile f;
    f.folder = &folder;
    f.name = file.filename().string();
    f.shown = file;
    f.bytes = std::move(bytes);
    f.final_mode = practice_file_mode(folder, f.name, inside(kept.data_folder, file));
    return f;
}

}  // namespace

std::optional<std::string> write_results_files(const fs::path& results_file, const fs::path& flag_file,
                                               const std::array<std::string, kResultsLines>& lines,
                                               const KeptFolders& kept, const PracticeWriteSteps& steps) {
    if (results_file.empty()) return std::nullopt;
    if (auto problem = practice_path_problem(results_file, kept)) return problem;
    if (!flag_file.empty()) {
        if (auto problem = practice_path_problem(flag_file, kept)) return problem;
        if (same_target(results_file, flag_file))
            return "The results file and the flag file are both " + platform::path_text(results_file) + ".";
    }
    // Both folders are held and checked before either file is written: a flag file that cannot be written
    // leaves no results file behind that the practice system would wait in vain to see flagged.
    const core::HeldFolder results_folder(folder_of(results_file));
    if (auto problem = checked_folder_problem(results_folder, results_file, kept, steps)) return problem;
    std::optional<core::HeldFolder> flag_folder;
    if (!flag_file.empty()) {
        flag_folder.emplace(folder_of(flag_file));
        if (auto problem = checked_folder_problem(*flag_folder, flag_file, kept, steps)) return problem;
    }
    std::vector<std::uint8_t> bytes;
    for (const std::string& l : lines) {
        bytes.insert(bytes.end(), l.begin(), l.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    std::vector<core::FolderFile> files;
    files.push_back(practice_file(results_folder, results_file, std::move(bytes), kept));
    if (flag_folder) {
        // The practice system's files are Windows-1252 texts, like every text the program stores.
        const std::string flag = platform::path_text(results_file) + " Created\r\n";
        files.push_back(practice_file(*flag_folder, flag_file,
                                      std::vector<std::uint8_t>(flag.begin(), flag.end()), kept));
    }
    // Both files are written and flushed before either is named, and the flag is named last: the practice
    // system, which reads the results once it sees the flag, never finds one of them without the other.
    return core::publish_together(files, steps.after_bytes);
}

}  // namespace spiro::patients
