// spirotool db list --tests DIR: the patient list and each patient's consultations, oldest first.
// spirotool db repair --tests DIR: the folder repair; prints each rename as old=new and each left-over
// temporary file it removed as removed=NAME.
// Both run the code the patient window runs (index merge, grouping, consultation order, repair). A tests
// folder that cannot be written (a read-only file system, another user's folder) is listed without writing
// anything (patients::list_read_only), after the line "index=not rebuilt: the tests folder is read-only".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "core/ui_texts.h"
#include "patients/consultation_list.h"
#include "patients/database_repair.h"
#include "patients/patient_list.h"
#include "help.h"
#include "options.h"
#include "platform/qt_time_service.h"

namespace {
constexpr const char* kDbUsage =
    "usage: spirotool db list --tests DIR\n"
    "       spirotool db repair --tests DIR\n";

std::string shown(std::string_view text) {
    return spiro::platform::cp1252_to_utf8(text);
}

// The name of a listed file, as it stands on disk: the end of its path.
std::string_view file_name(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

// Whether this process may create and replace files in `folder` (index.lock, index.idx): not on a read-only
// file system, nor in a folder of another user without write permission.
bool writable(const std::string& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    return errno != EACCES && errno != EROFS && errno != EPERM;
}
}  // namespace

extern const char spirotool_db_summary[] = "the patient list of a tests folder, or the folder's repair";

int spirotool_db(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    using namespace spiro::patients;
    if (spirotool::asks_for_help(args)) {
        out << kDbUsage;
        return 0;
    }
    static constexpr spirotool::OptionSpec kOptions[] = {{"--tests"}};
    const spirotool::ParsedArguments parsed =
        spirotool::parse_arguments(args, kOptions, spirotool::Operands::allowed);
    if (parsed.error) return spirotool::bad_command_line(err, "db", *parsed.error, kDbUsage);
    const std::vector<std::string> actions = spirotool::operands(parsed);
    if (actions.size() != 1 || (actions[0] != "list" && actions[0] != "repair"))
        return spirotool::bad_command_line(err, "db", "expected list or repair", kDbUsage);
    const std::optional<std::string> tests = spirotool::last_value(parsed, "--tests");
    if (!tests) return spirotool::bad_command_line(err, "db", "--tests is required", kDbUsage);
    const std::string& action = actions[0];
    // A folder that is not there would read as an empty database: a wrong path must not look like one.
    std::error_code ec;
    const auto status = std::filesystem::status(*tests, ec);
    if (!std::filesystem::is_directory(status)) {
        err << "spirotool db: cannot read the tests folder " << *tests << ": "
            << (std::filesystem::exists(status) ? std::string("it is not a folder")
                                                : ec ? ec.message() : std::string("no such folder"))
            << '\n';
        return 1;
    }
    const spiro::core::UiTexts texts;
    DatabaseFolder folder;
    folder.tests_folder = *tests;
    folder.months = month_texts(texts);
    folder.all_text = texts.txt_all;
    spiro::platform::QtTimeService time;

    if (action == "repair") {
        const RepairReport report = correct_database(folder, time);
        for (const auto& [from, to] : report.renames) out << shown(from) << '=' << shown(to) << '\n';
        for (const std::string& name : report.removed) out << "removed=" << shown(name) << '\n';
        if (const std::string message = report.message(); !message.empty())
            err << "spirotool db: " << shown(message) << '\n';
        return report.error.empty() ? 0 : 1;
    }

    PatientsState state;
    if (writable(*tests)) {
        const RebuildResult rebuilt = rebuild(folder, time, state);
        if (const std::string message = rebuilt.message(); !message.empty())
            err << "spirotool db: " << shown(message) << '\n';
        if (!rebuilt.error.empty()) return 1;
    } else {
        // A folder this tool cannot write is listed as it stands: its index is neither rebuilt nor repaired.
        const ReadOnlyList listed = list_read_only(folder, time, state);
        if (!listed.error.empty()) {
            err << "spirotool db: " << shown(listed.error) << '\n';
            return 1;
        }
        out << "index=not rebuilt: the tests folder is read-only\n";
    }
    out << "patients=" << state.patient_list.size() << '\n';
    const EveryPatientConsultations lists = every_patient_consultations(state);
    for (std::size_t p = 0; p < lists.entries(); ++p) {
        const PatientListEntry& entry = state.patient_list[p];
        const std::string prefix = "patient." + std::to_string(p + 1);
        out << prefix << '=' << shown(entry.names) << '\n';
        out << prefix << ".key=" << shown(entry.patient_key) << '\n';
        if (p + 1 == lists.entries() && !lists.error().empty()) {
            err << "spirotool db: " << shown(lists.error()) << '\n';
            return 1;
        }
        const std::span<const std::uint32_t> consultations = lists.of_entry(p);
        out << prefix << ".consultations=" << consultations.size() << '\n';
        for (std::size_t c = 0; c < consultations.size(); ++c) {
            const ListedConsultation listed = state.listed[consultations[c]];
            const std::string item = prefix + ".consultation." + std::to_string(c + 1);
            out << item << '=' << file_name(listed.file) << '\n';
            out << item << ".date=" << shown(listed.test_date) << '\n';
        }
    }
    return 0;
}
