#pragma once
// The atomic writer's temporary files that killed writes left behind, removed from every folder the program
// writes into: the data folder and the settings' tests, reports and calibrations folders. Start-up and the
// settings window's "Database Fix" run it.
#include <filesystem>
#include <vector>

#include "core/stale_temporaries.h"

namespace spiro::workstation {

struct Workstation;

// The data folder and the tests, reports and calibrations folders of the settings (relative ones in the data
// folder), each once.
std::vector<std::filesystem::path> program_folders(const Workstation& ws);

// Removes the temporaries older than core::kStaleTemporaryAge from the program's folders and, in a run
// started by a practice system, from the folders of its results and flag files.
core::StaleTemporaries remove_left_over_temporaries(const Workstation& ws);

}  // namespace spiro::workstation
