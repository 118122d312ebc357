#include "workstation/patient_rename.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/file_identity.h"
#include "core/index_record.h"
#include "core/ui_texts.h"
#include "patients/consultation_index.h"
#include "patients/consultation_name.h"
#include "patients/folder_listing.h"
#include "patients/patients_state.h"
#include "patients/rename_journal.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "testing/testing_state.h"
#include "workstation/consultation_recall.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace fs = std::filesystem;

namespace {

// A bound on the listings of one rewrite, for a folder where another workstation never stops saving the
// patient's consultations.
constexpr int kMostRounds = 20;

// One consultation of the rewrite.
struct Rewrite {
    fs::path old_file;
    fs::path new_file;
    std::optional<core::FileIdentity> old_read;  // the old file as it was when it was read here
    bool readable = false;
    bool written = false;
    // The new name led to the old file itself before the write (a hard link, or a case-insensitive file
    // system): the old name is never deleted, it may be the new file's.
    bool same_as_new = false;
};

// The rewrite under way: what it handled and wrote, and the lock it holds.
class PatientRewrite {
  public:
    PatientRewrite(SaveContext& c) : c_(c), ws_(c.ws), folder_(database_folder(c.ws)) {}

    RewriteOutcome run();

  private:
    // The patient's files the folder holds now, as the index (brought in line without writing it) records
    // them; nothing when they cannot be listed (the user has been told).
    std::optional<std::vector<fs::path>> list_now();
    // Of the files listed, those still to be rewritten: not yet handled, or handled and saved since by
    // another workstation; never a file this rewrite wrote.
    std::vector<fs::path> still_to_do(const std::vector<fs::path>& listed) const;
    // Where each file goes. In the first round a problem refuses the save; later, the file is left.
    bool plan(const std::vector<fs::path>& files, bool first_round, std::vector<Rewrite>& planned);
    // Whether `new_file` may be written over: the old file itself, a file this rewrite wrote, or a file
    // that holds the same consultation (a rename stopped half-way wrote it).
    bool may_take_name(const Rewrite& r) const;
    // Writes the new file; the error text when it was not written.
    std::optional<std::string> write(Rewrite& r);
    // Records what became of a file, in place of what an earlier round recorded of it.
    void remember(const Rewrite& r);
    void delete_old_files();
    bool wrote(const fs::path& file) const;
    bool renames() const { return !journal_.empty(); }
    RewriteOutcome fail(const std::string& text);

    SaveContext& c_;
    Workstation& ws_;
    const DatabaseFolder folder_;
    platform::FileLock lock_;
    std::vector<Rewrite> handled_;
    std::vector<core::FileIdentity> written_;  // the files this rewrite published
    std::vector<RenamedFile> journal_;
    std::vector<std::string> unreadable_;
    int written_count_ = 0;
    PatientListEntry listed_patient_;  // whose files are rewritten
};

// The patient being edited as the rewrite writes it: names and key.
PatientListEntry typed_patient(SaveContext& c) {
    core::ses scratch;
    take_for_edit_patient(c.fields(), c.ws.texts, c.ws.patients->keep_consultation_reference == 0, scratch);
    return {{}, patient_key(scratch), scratch.last_name, scratch.first_name, {}};
}

std::optional<std::vector<fs::path>> PatientRewrite::list_now() {
    const PatientsState& state = ws_.patients;
    const PatientListEntry& patient = listed_patient_;
    // A list built for no list entry has nothing to list again by.
    if (patient.last_name.empty() && patient.first_name.empty() && patient.patient_key.empty())
        return handled_.empty() ? state.session_files : std::vector<fs::path>{};
    LockedIndex listed;
    if (auto problem = index_in_line_unwritten(folder_, listed)) {
        c_.messages.error("The patient's consultations could not be listed: " + *problem +
                          (handled_.empty() ? " Nothing was saved." : ""));
        return std::nullopt;
    }
    std::vector<fs::path> files;
    for (std::size_t k = 0; k < listed.listing.size(); ++k) {
        if (listed.index.size() < (k + 1) * core::index_layout::kRecordSize) break;
        const core::IndexListFields fields =
            core::index_list_fields(listed.index.data() + k * core::index_layout::kRecordSize);
        if (same_ignoring_case(fields.last_name, patient.last_name) &&
            same_ignoring_case(fields.first_name, patient.first_name) &&
            same_ignoring_case(fields.patient_key, patient.patient_key))
            files.push_back(listed.listing[k].file);
    }
    return files;
}

bool PatientRewrite::wrote(const fs::path& file) const {
    const std::optional<core::FileIdentity> now = core::identity_of(file);
    return now && std::find(written_.begin(), written_.end(), *now) != written_.end();
}

std::vector<fs::path> PatientRewrite::still_to_do(const std::vector<fs::path>& listed) const {
    std::vector<fs::path> files;
    for (const fs::path& file : listed) {
        if (wrote(file)) continue;
        const auto handled = std::find_if(handled_.begin(), handled_.end(),
                                          [&](const Rewrite& r) { return r.old_file == file; });
        if (handled != handled_.end()) {
            // Saved again since it was read here: its new version is rewritten too.
            if (!handled->readable || core::identity_of(file) == handled->old_read) continue;
        } else {
            // Two names of one file (a hard link; one file under two letter cases on a case-insensitive
            // file system) are one consultation, rewritten once.
            bool named_before = false;
            for (const Rewrite& r : handled_) named_before = named_before || core::same_file(r.old_file, file);
            for (const fs::path& kept : files) named_before = named_before || core::same_file(kept, file);
            if (named_before) continue;
        }
        files.push_back(file);
    }
    return files;
}

bool PatientRewrite::may_take_name(const Rewrite& r) const {
    if (!core::entry_exists(r.new_file)) return true;
    return r.new_file == r.old_file || core::same_file(r.old_file, r.new_file) || wrote(r.new_file) ||
           same_consultation(r.old_file, r.new_file);
}

bool PatientRewrite::plan(const std::vector<fs::path>& files, bool first_round,
                          std::vector<Rewrite>& planned) {
    const bool take_reference = ws_.patients->keep_consultation_reference == 0;
    // A problem of a later round leaves that file as it is (it is not deleted) and says so.
    const auto problem = [&](const std::string& text, const Rewrite& r) {
        c_.messages.error(text + (first_round ? " Nothing was saved." : " It was left as it is."));
        if (!first_round) {
            Rewrite left = r;
            left.readable = left.written = false;
            remember(left);
        }
        return first_round;
    };
    for (const fs::path& old_file : files) {
        Rewrite r;
        r.old_file = old_file;
        r.old_read = core::identity_of(old_file);
        core::ses scratch;
        core::StoreState scratch_store;
        const core::ConsultationReadResult read =
            core::read_consultation_file(old_file, scratch, scratch_store, recall_read_options(ws_));
        if (!read.ok()) {
            unreadable_.push_back(platform::path_text(old_file) + ": " + read.message);
            remember(r);
            continue;
        }
        take_for_edit_patient(c_.fields(), ws_.texts, take_reference, scratch);
        // Its new name in its own folder, so that a tests folder changed since it was listed never takes it
        // out of the database it lies in.
        const BuiltPath built =
            consultation_path(old_file.parent_path(), scratch, folder_.site_tag, folder_.months);
        if (!built.ok()) {
            if (problem(built.error, r)) return false;
            continue;
        }
        r.readable = true;
        r.new_file = built.path;
        const auto same_new_name = [&](const Rewrite& other) {
            return other.readable && other.new_file == r.new_file && other.old_file != r.old_file;
        };
        const auto other = std::find_if(planned.begin(), planned.end(), same_new_name);
        const auto earlier = std::find_if(handled_.begin(), handled_.end(), same_new_name);
        if (other != planned.end() || earlier != handled_.end()) {
            const fs::path& both = other != planned.end() ? other->old_file : earlier->old_file;
            if (problem(platform::path_text(both) + " and " + platform::path_text(r.old_file) +
                            " would both become " + platform::path_text(r.new_file) + ".",
                        r))
                return false;
            continue;
        }
        r.same_as_new = r.new_file == r.old_file || core::same_file(r.old_file, r.new_file);
        if (!may_take_name(r)) {
            if (problem(platform::path_text(r.new_file) + " exists and is another consultation.", r))
                return false;
            continue;
        }
        planned.push_back(r);
    }
    return true;
}

void PatientRewrite::remember(const Rewrite& r) {
    const auto earlier = std::find_if(handled_.begin(), handled_.end(),
                                      [&](const Rewrite& h) { return h.old_file == r.old_file; });
    if (earlier != handled_.end())
        *earlier = r;
    else
        handled_.push_back(r);
}

std::optional<std::string> PatientRewrite::write(Rewrite& r) {
    const bool take_reference = ws_.patients->keep_consultation_reference == 0;
    ws_.core->editing_patient = 1;
    ws_.core->store.calibration_replay = 0;
    const core::ConsultationReadResult read = load_consultation(r.old_file, ws_);
    ws_.core->editing_patient = 0;
    if (!read.ok()) {
        unreadable_.push_back(platform::path_text(r.old_file) + ": " + read.message);
        r.readable = false;
        return std::nullopt;
    }
    take_for_edit_patient(c_.fields(), ws_.texts, take_reference, ws_.session);
    ws_.session->site_tag = folder_.site_tag;
    ws_.session->patient_key = patient_key(ws_.session);
    core::ConsultationWriteInputs inputs = consultation_write_inputs(ws_, c_.fields(), true);
    inputs.manual_report = read.manual_report.value_or(std::string());
    if (ws_.patients->photo_loaded == 1) {
        inputs.patient_picture = c_.fields().chosen_picture;
        inputs.patient_picture_length = c_.fields().chosen_picture_length;
        inputs.photo_file_name = c_.fields().photo_file_name_loaded;
    } else {
        inputs.patient_picture = read.patient_picture;
        inputs.patient_picture_length = read.patient_picture_length;
        inputs.photo_file_name = read.photo_file_name;
    }
    ws_.core->store.consultation_path = r.new_file.string();
    // The name holds nothing, or a file checked under the lock to be this consultation's (may_take_name):
    // only that file is replaced.
    core::PublishRule rule;
    rule.before_publish = c_.before_publish;
    rule.how = core::Publish::no_replace;
    if (const std::optional<core::FileIdentity> there = core::identity_of(r.new_file)) {
        rule.how = core::Publish::replace_known;
        rule.expected = *there;
    }
    const core::PublishResult published = core::publish_consultation_file(
        r.new_file.parent_path(), r.new_file, ws_.session, ws_.core->store, inputs, read.header_bytes, rule);
    if (!published.in_place()) {
        std::string text = published.error;
        if (published.outcome == core::PublishOutcome::name_taken ||
            published.outcome == core::PublishOutcome::file_changed)
            text = platform::path_text(r.new_file) + " exists and is another consultation.";
        return text;
    }
    if (published.outcome == core::PublishOutcome::published_unflushed) c_.messages.warning(published.error);
    written_.push_back(published.published);
    r.written = true;
    ++written_count_;
    ws_.core->store.work_mode = core::WorkMode::testing;
    ws_.testing->test_type_changed = 0;
    if (c_.hooks.show_mode) c_.hooks.show_mode();
    return std::nullopt;
}

void PatientRewrite::delete_old_files() {
    for (const Rewrite& r : handled_) {
        // A failed delete of the old file is ignored: the new file is written, and the old one stays and is
        // listed again at the next rebuild of the index. An old file that another workstation saved since it
        // was read here (after the last listing) is kept: it holds that workstation's tests.
        if (r.written && !r.same_as_new && !core::same_file(r.old_file, r.new_file) &&
            core::identity_of(r.old_file) == r.old_read) {
            std::error_code ignored;
            fs::remove(r.old_file, ignored);
        }
    }
}

RewriteOutcome PatientRewrite::fail(const std::string& problem) {
    // The problem is a sentence of its own before the one that says what became of the consultations: a
    // system's error text ("Input/output error") gets its full stop.
    const bool ended =
        !problem.empty() && (problem.back() == '.' || problem.back() == '!' || problem.back() == '?');
    const std::string text = ended ? problem : problem + ".";
    if (renames()) {
        // Settled from the journal: undone while a new file is missing (every old file stays), finished
        // when the journal's files were all written before the step that failed.
        const SettledRename settled = settle_rename_locked(folder_);
        if (const std::string message = settled.message(); !message.empty()) c_.messages.error(message);
        c_.messages.error(text + (settled.outcome == SettledRename::Outcome::finished
                                      ? " The patient's other consultations were saved with the new patient "
                                        "data."
                                      : " None of the patient's consultations was changed."));
    } else if (written_count_ == 0) {
        c_.messages.error(text + " None of the patient's consultations was changed.");
    } else {
        c_.messages.error(text +
                          " The consultations before it were saved with the new patient data; it and "
                          "those after it were not changed.");
    }
    return RewriteOutcome::failed;
}

RewriteOutcome PatientRewrite::run() {
    listed_patient_ = ws_.patients->sessions_patient;
    const PatientListEntry& patient = ws_.patients->sessions_patient;
    bool finished_before = false;
    std::error_code missing;
    if (fs::is_directory(folder_.tests_folder, missing)) {
        if (auto problem = lock_.acquire(folder_.lock_file(), c_.time, folder_.polling)) {
            c_.messages.error(*problem + " Nothing was saved.");
            return RewriteOutcome::refused;
        }
        // A rename that was stopped half-way is finished or undone before anything else.
        const SettledRename settled = settle_rename_locked(folder_);
        if (const std::string message = settled.message(); !message.empty()) c_.messages.error(message);
        if (!settled.error.empty() && core::entry_exists(rename_journal_file(folder_))) {
            c_.messages.error("Nothing was saved.");
            return RewriteOutcome::refused;
        }
        finished_before = settled.outcome == SettledRename::Outcome::finished;
    }
    // Rounds: the files listed are rewritten, then the folder is listed again, until a listing finds no
    // consultation of the patient that another workstation saved meanwhile. Nothing old is deleted before.
    for (int round = 0; round < kMostRounds; ++round) {
        const bool first_round = round == 0;
        std::optional<std::vector<fs::path>> listed = list_now();
        if (first_round && finished_before && listed && listed->empty()) {
            // The rename that was stopped half-way was this patient's and has been finished: the patient's
            // consultations are under the names they were given then, and the data typed now goes there
            // (the user typed the new name again).
            listed_patient_ = typed_patient(c_);
            listed = list_now();
        }
        if (!listed) {
            if (first_round) return RewriteOutcome::refused;
            return fail("The consultations saved meanwhile were not rewritten.");
        }
        const PatientListEntry& selected = ws_.patients->sessions_patient;
        const bool by_entry =
            !(selected.last_name.empty() && selected.first_name.empty() && selected.patient_key.empty());
        if (first_round && by_entry && listed->empty()) {
            c_.messages.error("No consultation of " + patient.last_name + ", " + patient.first_name +
                              " is in " + platform::path_text(folder_.tests_folder) +
                              " now. Nothing was saved.");
            return RewriteOutcome::refused;
        }
        const std::vector<fs::path> files = still_to_do(*listed);
        if (files.empty()) break;
        std::vector<Rewrite> planned;
        if (!plan(files, first_round, planned)) return RewriteOutcome::refused;
        if (planned.empty()) break;
        // The journal first: a kill from here on leaves the record that settles the rename.
        const std::size_t named = journal_.size();
        for (const Rewrite& r : planned) {
            const RenamedFile pair{r.old_file.filename().string(), r.new_file.filename().string()};
            if (!r.same_as_new && core::same_file(r.old_file.parent_path(), folder_.tests_folder) &&
                std::find(journal_.begin(), journal_.end(), pair) == journal_.end())
                journal_.push_back(pair);
        }
        if (journal_.size() != named) {
            if (auto problem = write_rename_journal(folder_, journal_)) {
                if (first_round) {
                    c_.messages.error(*problem + " Nothing was saved.");
                    return RewriteOutcome::refused;
                }
                journal_.resize(named);  // the journal on disk is the last one written
                return fail(*problem);
            }
        }
        for (Rewrite& r : planned) {
            const std::optional<std::string> error = write(r);
            remember(r);
            if (error) return fail(*error);
        }
    }
    delete_old_files();
    // The index once, for every file the rewrite changed.
    std::error_code gone;
    if (fs::is_directory(folder_.tests_folder, gone)) {
        LockedIndex ignored;
        if (auto problem = index_in_line_locked(folder_, IndexRecords::keep, ignored))
            c_.messages.error(
                "The patient's consultations were saved, but the consultation index was not "
                "brought up to date: " +
                *problem);
    }
    if (renames()) {
        std::error_code ignored;
        fs::remove(rename_journal_file(folder_), ignored);
    }
    lock_.release();
    if (!unreadable_.empty()) {
        std::string text = "These consultations could not be read and were left as they are:";
        for (const std::string& line : unreadable_) text += "\n" + line;
        c_.messages.error(text);
    }
    return RewriteOutcome::written;
}

}  // namespace

RewriteOutcome rewrite_patient(SaveContext& context) {
    PatientRewrite rewrite(context);
    return rewrite.run();
}

}  // namespace spiro::workstation
