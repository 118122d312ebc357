/*
 * Keeps a journal of a patient rename and settles a rename that was cut short.
 * write_rename_journal stores the old and new name of each consultation file, and
 * read_rename_journal parses them back or marks the journal damaged. settle_rename takes the index
 * lock and hands over to settle_rename_locked. That function picks finishing or undoing, deletes
 * one file of each pair only after comparing both files, brings the index in line, and removes the
 * journal last.
 */
#include "patients/rename_journal.h"

#include <algorithm>
#include <system_error>

#include "core/atomic_file.h"
#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/file_identity.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"

namespace spiro::patients {

namespace fs = std::filesystem;

namespace {
// The first line; then each pair as two names, each ended by a NUL byte (a name on disk never holds one).
constexpr std::string_view kJournalHead = "spirometer rename journal 1\n";

// A journal name is one file name of the tests folder: no folder part, never "." or "..".
bool plain_name(std::string_view name) {
    // Rejecting a '/' keeps every journal name inside the tests folder when it is joined to dir,
    // so an absolute or nested name can never be deleted.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Tests count as equal when the test count, channel flag and, for each test, the sample count,
// post mark, first n_samples samples and the three motion channels match. A negative n_samples
// counts as 0, and a samples vector shorter than n makes the tests differ rather than be read past
// its end.
bool same_tests(const core::ses& a, const core::ses& b) {
    if (a.test_count != b.test_count || a.channel_flag != b.channel_flag) return false;
    for (int t = 1; t <= a.test_count && t <= core::kMaxTests; ++t) {
        const core::test_record& x = a.test(t);
        const core::test_record& y = b.test(t);
        const auto n = static_cast<std::size_t>(std::max(0, x.n_samples));
        if (x.n_samples != y.n_samples || x.post != y.post || x.samples.size() < n || y.samples.size() < n ||
            !std::equal(x.samples.begin(), x.samples.begin() + static_cast<std::ptrdiff_t>(n),
                        y.samples.begin()) ||
            x.accel1 != y.accel1 || x.accel2 != y.accel2 || x.accel3 != y.accel3)
            return false;
    }
    return true;
}

// All six parts of the consultation stamp, down to the second, must match.
bool same_stamp(const core::ses& a, const core::ses& b) {
    return a.consult_year == b.consult_year && a.consult_month == b.consult_month &&
           a.consult_day == b.consult_day && a.consult_hour == b.consult_hour &&
           a.consult_minute == b.consult_minute && a.consult_second == b.consult_second;
}
}  // namespace

// The heading and kept files come first, one per line, and the error follows on a new line only
// when text already precedes it.
std::string SettledRename::message() const {
    std::string text;
    if (!kept.empty()) {
        text =
            "A patient's rename that was stopped half-way left these files, which hold other tests than "
            "the files they were written from or to, as they are:";
        for (const std::string& file : kept) text += "\n" + file;
    }
    if (!error.empty()) text += (text.empty() ? "" : "\n") + error;
    return text;
}

std::optional<std::string> write_rename_journal(const DatabaseFolder& folder,
                                                const std::vector<RenamedFile>& files) {
    // Layout: the head, then each name ended by a NUL. For example, the pair ("a","b") adds the
    // bytes a, 0, b, 0.
    std::vector<std::uint8_t> bytes(kJournalHead.begin(), kJournalHead.end());
    for (const RenamedFile& f : files) {
        for (const std::string* name : {&f.old_name, &f.new_name}) {
            bytes.insert(bytes.end(), name->begin(), name->end());
            bytes.push_back(0);
        }
    }
    return core::write_file_atomically(rename_journal_file(folder), bytes);
}

RenameJournal read_rename_journal(const DatabaseFolder& folder) {
    RenameJournal journal;
    const fs::path file = rename_journal_file(folder);
    if (!core::entry_exists(file)) return journal;
    journal.exists = true;
    // A file that exists but cannot be read is treated as damaged, like a wrong head.
    const std::optional<std::vector<std::uint8_t>> bytes = core::read_whole_file(file);
    // The pairs are cleared so that a partly parsed journal is never acted on, and exists stays
    // true so the caller reports the error instead of ignoring the file.
    const auto damaged = [&] {
        journal.files.clear();
        journal.error = "The record of a patient's rename, " + platform::path_text(file) +
                        ", cannot be read; the rename it records was neither finished nor undone.";
        return journal;
    };
    if (!bytes || bytes->size() < kJournalHead.size() ||
        !std::equal(kJournalHead.begin(), kJournalHead.end(), bytes->begin()))
        return damaged();
    std::vector<std::string> names;
    std::string name;
    for (std::size_t i = kJournalHead.size(); i < bytes->size(); ++i) {
        if ((*bytes)[i] == 0) {
            if (!plain_name(name)) return damaged();
            names.push_back(std::move(name));
            name.clear();
        } else {
            name.push_back(static_cast<char>((*bytes)[i]));
        }
    }
    // Bytes after the last NUL, or an odd number of names, mean a cut-off journal. For example,
    // the head followed by "a",0,"b",0,"c",0 gives three names and is refused.
    if (!name.empty() || names.size() % 2 != 0) return damaged();
    for (std::size_t i = 0; i < names.size(); i += 2) journal.files.push_back({names[i], names[i + 1]});
    return journal;
}

// A file that does not read as a consultation makes the result false, so its partner is kept
// rather than deleted.
bool same_consultation(const fs::path& a, const fs::path& b) {
    core::ses x, y;
    core::StoreState store_x, store_y;
    const core::ConsultationReadOptions options;
    return core::read_consultation_file(a, x, store_x, options).ok() &&
           core::read_consultation_file(b, y, store_y, options).ok() && same_stamp(x, y) && same_tests(x, y);
}

SettledRename settle_rename_locked(const DatabaseFolder& folder) {
    SettledRename settled;
    const RenameJournal journal = read_rename_journal(folder);
    if (!journal.exists) return settled;
    if (!journal.error.empty()) {
        settled.error = journal.error;
        return settled;
    }
    const fs::path& dir = folder.tests_folder;
    // The rename deletes old files only once every new file is written: a new file missing means that no
    // old file has gone, and the rename is undone; otherwise it is finished.
    bool every_new_written = true;
    // An empty journal leaves this true, giving the outcome finished with nothing to delete.
    for (const RenamedFile& f : journal.files)
        every_new_written = every_new_written && core::entry_exists(dir / f.new_name);
    settled.outcome = every_new_written ? SettledRename::Outcome::finished : SettledRename::Outcome::undone;
    for (const RenamedFile& f : journal.files) {
        // With equal names, goes and stays would be the same file, and deleting it would lose the
        // only copy.
        if (f.old_name == f.new_name) continue;
        const fs::path old_file = dir / f.old_name, new_file = dir / f.new_name;
        const fs::path& goes = every_new_written ? old_file : new_file;
        const fs::path& stays = every_new_written ? new_file : old_file;
        // A file already removed in an earlier, interrupted settle is simply passed over.
        if (!core::entry_exists(goes)) continue;
        // A file is deleted only while the one that stays holds the same consultation: neither a test another
        // workstation added meanwhile nor a file that is not this rename's is lost.
        if (!core::entry_exists(stays) || !same_consultation(goes, stays)) {
            settled.kept.push_back(platform::path_text(goes));
            continue;
        }
        std::error_code error;
        fs::remove(goes, error);
        // A failed delete is listed with its reason and the loop goes on with the other pairs.
        if (error) settled.kept.push_back(platform::path_text(goes) + ": " + error.message());
    }
    // The journal is removed only after the index succeeds, so a failure here leaves the journal
    // in place for a later retry.
    LockedIndex ignored;
    if (auto problem = index_in_line_locked(folder, IndexRecords::keep, ignored)) {
        settled.error = *problem;
        return settled;  // the journal stays: the next start or rename settles it again
    }
    std::error_code error;
    fs::remove(rename_journal_file(folder), error);
    if (error)
        settled.error =
            "Cannot remove " + platform::path_text(rename_journal_file(folder)) + ": " + error.message();
    return settled;
}

SettledRename settle_rename(const DatabaseFolder& folder, platform::TimeService& time) {
    std::error_code missing;
    // The filesystem error is discarded, so a folder that cannot be checked counts as missing, and
    // nothing is locked or settled.
    if (!fs::is_directory(folder.tests_folder, missing) || !core::entry_exists(rename_journal_file(folder)))
        return {};
    platform::FileLock lock;
    // If the lock cannot be taken, no file is touched and the journal stays, and the lock's
    // message gets a note on when settling happens.
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling)) {
        SettledRename settled;
        settled.error = *problem +
                        " A patient's rename that was stopped half-way is settled at the next "
                        "start or Save/Edit Patient.";
        return settled;
    }
    return settle_rename_locked(folder);
}

}  // namespace spiro::patients
