// spirotool results --consultation FILE [--out PATH] [--flag PATH] [--bronchodilator TEXT]
//                   [--manual-report FILE]
// The practice system's results file of a stored consultation, built by the code Save runs: printed, or
// written to --out (and the flag file to --flag after it).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/regular_file.h"
#include "core/settings_file.h"
#include "patients/results_file.h"
#include "platform/cp1252.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"
#include "help.h"
#include "options.h"

namespace {
// The manual report is a memo of a few lines; more than this is no manual report.
constexpr std::size_t kMaxManualReportBytes = 64 * 1024;

constexpr const char* kResultsUsage =
    "usage: spirotool results --consultation FILE [--out PATH] [--flag PATH] [--bronchodilator TEXT]"
    " [--manual-report FILE]\n";
}  // namespace

extern const char spirotool_results_summary[] = "the practice system's results file of a stored consultation";

int spirotool_results(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << kResultsUsage;
        return 0;
    }
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--consultation"}, {"--out"}, {"--flag"}, {"--bronchodilator"}, {"--manual-report"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) return spirotool::bad_command_line(err, "results", *parsed.error, kResultsUsage);
    const std::string consultation = spirotool::last_value(parsed, "--consultation").value_or("");
    const std::string results = spirotool::last_value(parsed, "--out").value_or("");
    const std::string flag = spirotool::last_value(parsed, "--flag").value_or("");
    const std::string bronchodilator = spirotool::last_value(parsed, "--bronchodilator").value_or("");
    const std::string manual_report_file = spirotool::last_value(parsed, "--manual-report").value_or("");
    if (consultation.empty())
        return spirotool::bad_command_line(err, "results", "--consultation is required", kResultsUsage);
    if (!flag.empty() && results.empty())
        return spirotool::bad_command_line(err, "results", "--flag needs --out", kResultsUsage);

    auto ws = std::make_unique<spiro::workstation::Workstation>();
    ws->core->data_folder = spiro::core::default_data_folder();
    spiro::core::SettingsCompanions companions;
    spiro::core::read_settings_image(spiro::core::ByteImage{}, ws->settings, companions,
                                     spiro::core::SettingsEnvironment{});
    spiro::core::check_adjust_percentages(ws->settings);
    const spiro::core::ConsultationReadResult read = spiro::workstation::load_consultation(consultation, *ws);
    if (!read.ok()) {
        err << "spirotool results: " << read.message << '\n';
        return 1;
    }
    spiro::patients::ResultsInputs inputs;
    inputs.test_type = read.test_type;
    inputs.work_mode = spiro::core::WorkMode::recall;
    inputs.bronchodilator_text = spiro::platform::utf8_to_cp1252(bronchodilator);
    inputs.manual_report = read.manual_report.value_or("");
    if (!manual_report_file.empty()) {
        // A regular file only, read without blocking and up to a bound.
        const spiro::core::RegularFileBytes read =
            spiro::core::read_regular_file(manual_report_file, kMaxManualReportBytes + 1);
        if (!read.ok() || read.bytes.size() > kMaxManualReportBytes) {
            err << "spirotool results: cannot read " << manual_report_file << ": "
                << (read.ok() ? "larger than " + std::to_string(kMaxManualReportBytes) + " bytes"
                              : read.reason)
                << '\n';
            return 1;
        }
        inputs.manual_report =
            spiro::platform::utf8_to_cp1252(std::string(read.bytes.begin(), read.bytes.end()));
    }
    inputs.shown_consultation = consultation;
    const auto lines =
        spiro::patients::build_results_lines(ws->session, ws->settings, ws->predicted, inputs, ws->texts);
    if (results.empty()) {
        for (const std::string& line : lines) out << spiro::platform::cp1252_to_utf8(line) << '\n';
        return 0;
    }
    // The data folder's own files, and its tests, calibrations and reports folders as its settings name
    // them, are never replaced by a results or flag file.
    spiro::core::sett folders;
    if (const auto file =
            spiro::core::read_settings_file(spiro::core::settings_file_path(ws->core->data_folder));
        file.status == spiro::core::SettingsFileBytes::Status::read) {
        spiro::core::SettingsCompanions ignored;
        spiro::core::read_settings_image(file.image, folders, ignored, spiro::core::SettingsEnvironment{});
    }
    const spiro::patients::KeptFolders kept = spiro::patients::kept_folders(ws->core->data_folder, folders);
    if (auto error = spiro::patients::write_results_files(results, flag, lines, kept)) {
        err << "spirotool results: " << spiro::platform::cp1252_to_utf8(*error) << '\n';
        return 1;
    }
    out << "results=" << results << '\n';
    if (!flag.empty()) out << "flag=" << flag << '\n';
    return 0;
}
