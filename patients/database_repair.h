#pragma once
// The repair of a tests folder (`correct_database`, the settings window's "Database Fix"): every valid
// consultation file takes its canonical name, and files that are not consultations are moved out of the
// listing. Nothing is ever replaced or rewritten: a valid file whose canonical name is taken becomes ".bak",
// a file that is not a consultation becomes ".err", and a file that cannot be moved stays where it is and is
// reported. The atomic writer's temporary files left over by a killed write (older than ten minutes) are
// removed.
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "patients/consultation_index.h"
#include "platform/time_service.h"

namespace spiro::patients {

struct RepairReport {
    std::vector<std::pair<std::string, std::string>> renames;  // old and new file names, Windows-1252
    std::vector<std::string> problems;                         // files left where they are, and why
    std::vector<std::string> removed;  // names of the left-over temporary files removed
    std::string error;  // the repair stopped here (a file that cannot be opened)
    // The index records of the files the pass leaves in the listing, built from the headers it read, each
    // under the file's name after the pass (in the listing's order before it): a new index takes them
    // rather than opening each file again.
    std::vector<std::uint8_t> records;

    // One message for the user: the problems and the error, one a line; empty when there are none.
    std::string message() const;
};

// The repair pass; the caller holds the index lock (the rebuild does).
RepairReport correct_database_locked(const DatabaseFolder& folder);

// The repair pass under the index lock.
RepairReport correct_database(const DatabaseFolder& folder, platform::TimeService& time);

}  // namespace spiro::patients
