#include "patients/patient_list.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <iterator>
#include <string_view>
#include <system_error>

#include "core/index_record.h"

namespace spiro::patients {

std::string RebuildResult::message() const {
    std::string text = repair ? repair->message() : std::string();
    if (!error.empty()) text += (text.empty() ? "" : "\n") + error;
    return text;
}

std::string test_date_text(int day, int month, int year, const MonthTexts& months) {
    std::string text;
    append_test_date_text(text, day, month, year, months);
    return text;
}

void append_test_date_text(std::string& text, int day, int month, int year, const MonthTexts& months) {
    // The format compiled once, not parsed again for each of the list's consultations.
    fmt::format_to(std::back_inserter(text), FMT_COMPILE("{:>2} {} {}"), day, month_text(months, month),
                   year);
}

void group_patients(PatientsState& state, const std::string& all_text) {
    state.patient_list.clear();
    state.remembered_position = 0;
    const std::string& filter = state.company_filter;
    const bool filtering = !filter.empty() && filter != all_text;
    // At most one entry a listed file: the entries are written once, never moved as the list grows.
    state.patient_list.reserve(state.listed.size());
    ListedConsultation previous;
    bool has_previous = false;
    int counter = 0;
    for (const ListedConsultation c : state.listed) {
        const bool shown = !filtering || same_ignoring_case(c.company, filter);
        const bool same_as_previous = has_previous && same_ignoring_case(c.last_name, previous.last_name) &&
                                      same_ignoring_case(c.first_name, previous.first_name) &&
                                      same_ignoring_case(c.patient_key, previous.patient_key);
        if (shown && !same_as_previous) {
            state.patient_list.push_back({c.names(), std::string(c.patient_key), std::string(c.last_name),
                                          std::string(c.first_name), std::string(c.file)});
            if (same_ignoring_case(c.last_name, state.selected_last_name) &&
                same_ignoring_case(c.first_name, state.selected_first_name) &&
                same_ignoring_case(c.patient_key, state.selected_patient_key)) {
                state.remembered_position = counter;
            }
            ++counter;
        }
        previous = c;  // also a record the filter excluded
        has_previous = true;
    }
}

namespace {
// About the bytes of the list's texts: each file's path (the folder's, shared by `files` names, and the
// names, `names_size` in all) and a record's usual texts (names, key, date). An estimate: the list still
// grows past it, and memory reserved beyond what is written is never touched.
std::size_t listed_text_estimate(std::size_t files, std::size_t folder_size, std::size_t names_size) {
    constexpr std::size_t kRecordTexts = 64;
    return files * (folder_size + kRecordTexts) + names_size;
}
}  // namespace

namespace {
const std::vector<std::uint8_t> kNoRecords;

// Fills `state.listed` from index records: record k describes the file named `name`, whose path is
// `file_head` and `file`; its texts are copied from the record straight into the list.
class ListedFromRecords {
  public:
    ListedFromRecords(PatientsState& state, const MonthTexts& months) : state_(state), months_(months) {}

    void add(std::string_view file_head, std::string_view file, std::string_view name,
             const std::uint8_t* record) {
        const core::IndexListFields fields = core::index_list_fields(record);
        date_.clear();
        append_test_date_text(date_, fields.test_day, fields.test_month, fields.test_year, months_);
        state_.listed.push_back(
            {file, name, fields.last_name, fields.first_name, fields.patient_key, fields.company, date_},
            file_head);
    }

    // Most lists find the index in line: its records are read a few at a time straight into the list. False
    // (and the list empty) when it is not in line.
    bool add_in_line(const DatabaseFolder& folder) {
        FolderEntries entries;
        const bool listed = !entries.read(folder.tests_folder);
        state_.listed.reserve(
            entries.size(),
            listed_text_estimate(entries.size(), entries.folder_head().size(), entries.text_size()));
        if (listed && read_records_in_line(folder, entries,
                                           [&](std::size_t, std::uint32_t entry, const std::uint8_t* record) {
                                               add(entries.folder_head(), entries.on_disk_name(entry),
                                                   entries.name(entry), record);
                                           })) {
            return true;
        }
        state_.listed.clear();
        return false;
    }

    // Every file of a listing brought in line with its index.
    void add_locked_index(const LockedIndex& locked) {
        std::size_t text_size = 0;
        for (const ListedName& listed : locked.listing)
            text_size += listed.file.native().size() + listed.name.size();
        const std::size_t files = locked.listing.size();
        state_.listed.reserve(files, listed_text_estimate(files, 0, text_size));
        for (std::size_t k = 0; k < locked.listing.size(); ++k) {
            const ListedName& listed = locked.listing[k];
            add({}, listed.file.native(), listed.name,
                locked.index.data() + k * core::index_layout::kRecordSize);
        }
    }

  private:
    PatientsState& state_;
    const MonthTexts& months_;
    std::string date_;  // one buffer for every record's date text
};

void clear_lists(PatientsState& state) {
    state.listed.clear();
    state.patient_list.clear();
    state.remembered_position = 0;
}

// A lock that could not be taken: the list is not read.
constexpr const char* kNotRead = " The patient list could not be read; please try again.";
}  // namespace

RebuildResult rebuild(const DatabaseFolder& folder, platform::TimeService& time, PatientsState& state) {
    RebuildResult result;
    clear_lists(state);
    std::error_code error;
    if (!std::filesystem::is_directory(folder.tests_folder, error)) return result;

    platform::FileLock lock;
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling)) {
        result.error = *problem + kNotRead;
        return result;
    }
    // Whether an index exists; reading it (and its errors) is left to index_in_line_locked.
    std::error_code status_error;
    const bool index_exists = std::filesystem::symlink_status(folder.index_file(), status_error).type() !=
                              std::filesystem::file_type::not_found;
    if (!index_exists && !list_consultation_files(folder.tests_folder).names.empty()) {
        result.repair = correct_database_locked(folder);
        if (!result.repair->error.empty()) return result;
    }
    ListedFromRecords listed(state, folder.months);
    if (index_exists && listed.add_in_line(folder)) {
        lock.release();
        group_patients(state, folder.all_text);
        return result;
    }
    LockedIndex locked;
    // A repaired folder's new index takes the records the repair built from the headers it read.
    const IndexRecords records = index_exists ? IndexRecords::keep : IndexRecords::read_anew;
    if (auto problem = index_in_line_locked(folder, records, locked,
                                            result.repair ? result.repair->records : kNoRecords)) {
        result.error = *problem;
        return result;
    }
    lock.release();
    listed.add_locked_index(locked);
    group_patients(state, folder.all_text);
    return result;
}

ReadOnlyList list_read_only(const DatabaseFolder& folder, platform::TimeService& time, PatientsState& state) {
    ReadOnlyList result;
    clear_lists(state);
    std::error_code error;
    if (!std::filesystem::is_directory(folder.tests_folder, error)) return result;

    platform::FileLock lock;
    if (auto problem = lock.acquire_shared(folder.lock_file(), time, folder.polling)) {
        result.error = *problem + kNotRead;
        return result;
    }
    result.locked = lock.held();
    ListedFromRecords listed(state, folder.months);
    result.index_in_line = listed.add_in_line(folder);
    if (!result.index_in_line) {
        LockedIndex locked;
        if (auto problem = index_in_line_unwritten(folder, locked)) {
            result.error = *problem;
            return result;
        }
        listed.add_locked_index(locked);
    }
    lock.release();
    group_patients(state, folder.all_text);
    return result;
}

}  // namespace spiro::patients
