#pragma once
// What killed writes left behind. The atomic writer's temporary files, removed from every folder the program
// writes into: the data folder and the settings' tests, reports and calibrations folders (start-up and the
// settings window's "Database Fix"). A patient's rename stopped half-way, finished or undone (start-up).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/stale_temporaries.h"
#include "platform/time_service.h"

namespace spiro::workstation {

struct Workstation;

// The data folder and the tests, reports and calibrations folders of the settings (relative ones in the data
// folder), each once.
std::vector<std::filesystem::path> program_folders(const Workstation& ws);

// Removes the temporaries older than core::kStaleTemporaryAge from the program's folders and, in a run
// started by a practice system, from the folders of its results and flag files.
core::StaleTemporaries remove_left_over_temporaries(const Workstation& ws);

// A Save/Edit Patient that a kill stopped while it rewrote the patient's consultations under a new name
// leaves its journal in the tests folder of the settings: the rename is finished or undone from it
// (patients::settle_rename), so that one patient holds every consultation once. Returns the message for the
// user, or nothing when there was nothing to settle or all went well.
std::optional<std::string> settle_stopped_rename(const Workstation& ws, platform::TimeService& time);

}  // namespace spiro::workstation
