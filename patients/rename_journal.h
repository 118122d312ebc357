#pragma once
// The record a patient's rename keeps while it runs (`rename.journal` in the tests folder). Save/Edit Patient
// with a new name or key writes every consultation of the patient under a new name and deletes the old
// files; the journal lists each old name with its new one, so that a rename stopped half-way (a kill, a
// power cut) is finished or undone from it, and from nothing else:
// - every new file is there: the rename is finished (the old files are deleted);
// - a new file is missing: no old file was deleted yet (the rename deletes only once every new file is
//   written), so the rename is undone (the new files written so far are deleted).
// A file is deleted only when the other one of its pair holds the same consultation (same stamp, same
// tests), so nothing recorded is lost whatever another workstation did meanwhile. The index is brought in
// line once at the end. The journal is written whole (core/atomic_file.h) and removed last; everything here
// runs under the index lock.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patients/consultation_index.h"
#include "platform/time_service.h"

namespace spiro::patients {

inline constexpr std::string_view kRenameJournalName = "rename.journal";

// One consultation of a rename: its file name in the tests folder before and after (names on disk).
struct RenamedFile {
    std::string old_name;
    std::string new_name;
    bool operator==(const RenamedFile&) const = default;
};

inline std::filesystem::path rename_journal_file(const DatabaseFolder& folder) {
    return folder.tests_folder / kRenameJournalName;
}

// Writes the journal whole (temporary file, flush, rename). Returns the error naming the file.
std::optional<std::string> write_rename_journal(const DatabaseFolder& folder,
                                                const std::vector<RenamedFile>& files);

// The journal's pairs; nothing when there is no journal. A journal that cannot be read or is damaged gives
// an error text naming it.
struct RenameJournal {
    bool exists = false;
    std::vector<RenamedFile> files;
    std::string error;
};
RenameJournal read_rename_journal(const DatabaseFolder& folder);

// Whether two consultation files hold the same consultation: both read as consultations with the same
// consultation stamp and the same tests (their samples, motion channels and post marks), whatever their
// patient fields.
bool same_consultation(const std::filesystem::path& a, const std::filesystem::path& b);

// What settling a journal did.
struct SettledRename {
    enum class Outcome { none, finished, undone };
    Outcome outcome = Outcome::none;
    std::vector<std::string> kept;  // files left because the other of their pair is not the same consultation
    std::string error;  // the journal could not be read or removed, or the index not brought in line

    // The message for the user: the kept files and the error; empty when all went well.
    std::string message() const;
};

// Finishes or undoes the rename the journal records, brings the index in line and removes the journal;
// nothing without a journal. The caller holds the index lock.
SettledRename settle_rename_locked(const DatabaseFolder& folder);

// The same under the index lock, which it takes (start-up). A missing tests folder is left alone.
SettledRename settle_rename(const DatabaseFolder& folder, platform::TimeService& time);

}  // namespace spiro::patients
