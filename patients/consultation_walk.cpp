/*
 * Lists the tests folder once, then handles each listed file in turn: it checks the file, reports
 * progress, reads it into one reused scratch store, reprocesses it with the file's own test type
 * and hands it to the visitor. A listing error ends the walk before any file is read, and a
 * visitor's error ends it at once. Files that fail the check or the read are passed over and
 * recorded in skipped, unless they are of another format.
 */
#include "patients/consultation_walk.h"

#include "core/consultation_file.h"
#include "patients/folder_listing.h"

namespace spiro::patients {

ConsultationWalkResult walk_consultations(const std::filesystem::path& tests_folder,
                                          const ConsultationWalkOptions& options,
                                          const WalkProgress& progress, const WalkVisit& visit) {
    ConsultationWalkResult result;
    const FolderListing listing = list_consultation_files(tests_folder);
    if (!listing.error.empty()) {
        result.error = listing.error;
        return result;
    }
    // One scratch store for the whole walk: each read clears it first.
    auto session = std::make_unique<core::ses>();
    core::StoreState store;
    for (const ListedName& listed : listing.names) {
        const core::ConsultationCheck check = core::check_consultation_file(listed.file);
        if (!check.valid) {
            if (!check.wrong_format) result.skipped.push_back(check.problem);
            continue;
        }
        // progress may be empty and is then not called. It fires only for files that passed the
        // check, just before they are read.
        if (progress) progress(listed.file);
        const core::ConsultationReadResult read =
            core::read_consultation_file(listed.file, *session, store, options.read);
        if (!read.ok()) {
            if (read.outcome != core::ConsultationReadOutcome::wrong_format)
                result.skipped.push_back(read.message);
            continue;
        }
        // A fresh copy is made for each file, so the caller's options are never changed and one
        // file's test type never carries over to the next.
        testing::ReprocessingOptions reprocessing = options.reprocessing;
        reprocessing.calibration_replay = false;
        reprocessing.analysis.test_type = read.test_type;
        testing::reprocess_consultation(*session, reprocessing);
        // Age and body-mass index are derived after reprocessing, so the visitor sees them
        // computed for this file.
        core::derive_age_and_bmi(*session);
        // The visitor gets references into this iteration's store and read result. The next file's
        // read reuses the store, so those references only hold during the call.
        if (auto error = visit(WalkedConsultation{listed.file, *session, read})) {
            result.error = std::move(error);
            return result;
        }
    }
    return result;
}

// Worked example: with skipped entries A and B, the result is heading + "\nA\nB".
std::string skipped_files_message(const std::string& heading, const std::vector<std::string>& skipped) {
    if (skipped.empty()) return {};
    std::string message = heading;
    for (const std::string& line : skipped) message += "\n" + line;
    return message;
}

}  // namespace spiro::patients
