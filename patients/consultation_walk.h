#pragma once
// A walk over every consultation file of the tests folder for the maintenance work that looks at all of them
// (the spreadsheet export of the database, the batch report): each file is checked, read into a scratch
// store of the walk's own and reprocessed in full, never into the consultation on screen.
//
// Files are taken in the folder listing's order (names ending in ".spi" in any letter case, sorted), so a
// run repeats. A file of another kind (its format number is not the consultation format's) is passed over
// without a word; a consultation file that is too short, damaged or cannot be read is passed over too and
// named in `skipped`, so that the caller can say the run left it out.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "testing/consultation_reprocessing.h"

namespace spiro::patients {

struct ConsultationWalkOptions {
    core::ConsultationReadOptions read;
    // The conversion and analysis settings; the test type is each file's own and a walk never replays a
    // calibration.
    testing::ReprocessingOptions reprocessing;
};

// One consultation read by the walk: its scratch store (age and body-mass index computed) and what the
// reader returned beside it (test type, picture, manual report).
struct WalkedConsultation {
    const std::filesystem::path& file;
    core::ses& session;
    const core::ConsultationReadResult& read;
};

struct ConsultationWalkResult {
    std::vector<std::string> skipped;  // why each left-out consultation file was left out, naming it
    std::optional<std::string> error;  // the folder could not be listed, or a visit ended the walk
};

// Called before each file is read (the status line shows its path).
using WalkProgress = std::function<void(const std::filesystem::path& file)>;
// Called for every consultation read; an error text ends the walk with that error.
using WalkVisit = std::function<std::optional<std::string>(const WalkedConsultation& consultation)>;

ConsultationWalkResult walk_consultations(const std::filesystem::path& tests_folder,
                                          const ConsultationWalkOptions& options,
                                          const WalkProgress& progress, const WalkVisit& visit);

// The one message that names the files a run left out: `heading` and then one line per file. Empty when
// nothing was left out.
std::string skipped_files_message(const std::string& heading, const std::vector<std::string>& skipped);

}  // namespace spiro::patients
