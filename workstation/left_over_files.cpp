/*
 * Gathers every folder the program writes into and sweeps each one for stale temporaries, merging
 * the removed files and the problems in folder order. Command-line mode 1 adds the folders of the
 * practice system's results and flag files. settle_stopped_rename turns the settled rename's
 * message into an optional, so callers show something only when there is text.
 */
#include "workstation/left_over_files.h"

#include <algorithm>

#include "core/core_state.h"
#include "patients/rename_journal.h"
#include "patients/results_file.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

std::vector<std::filesystem::path> program_folders(const Workstation& ws) {
    const patients::KeptFolders kept = patients::kept_folders(ws.core->data_folder, ws.settings);
    std::vector<std::filesystem::path> folders;
    for (const auto& folder :
         {kept.data_folder, kept.tests_folder, kept.reports_folder, kept.calibrations_folder}) {
        // Empty paths are skipped. Duplicates are found with path equality, which compares the
        // paths lexically, so one folder written two ways appears twice.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

core::StaleTemporaries remove_left_over_temporaries(const Workstation& ws) {
    core::StaleTemporaries all;
    std::vector<std::filesystem::path> folders = program_folders(ws);
    // The practice system's folders of this run's results and flag files: a results write killed there
    // can leave a hidden copy of a file.
    const core::CommandLine& line = ws.core->command_line;
    if (line.command_line_mode == 1) {
        // A file given as a bare name has an empty parent path and is skipped, so no folder is
        // added for it.
        for (const std::string& file : {line.param_results_file, line.param_flag_file}) {
            const std::filesystem::path folder = std::filesystem::path(file).parent_path();
            if (!file.empty() && !folder.empty() &&
                std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
    }
    // Each folder is swept on its own; a problem in one is collected and the next folder is still
    // swept.
    for (const auto& folder : folders) {
        core::StaleTemporaries one = core::remove_stale_temporaries(folder);
        all.removed.insert(all.removed.end(), one.removed.begin(), one.removed.end());
        all.problems.insert(all.problems.end(), one.problems.begin(), one.problems.end());
    }
    return all;
}

std::optional<std::string> settle_stopped_rename(const Workstation& ws, platform::TimeService& time) {
    const patients::SettledRename settled = patients::settle_rename(database_folder(ws), time);
    std::string message = settled.message();
    // An empty message means nothing was settled or everything succeeded, so the caller shows no
    // message.
    if (message.empty()) return std::nullopt;
    return message;
}

}  // namespace spiro::workstation
