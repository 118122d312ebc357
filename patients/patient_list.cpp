#include "patients/patient_list.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <system_error>

#include "core/index_record.h"

namespace spiro::patients {

std::string RebuildResult::message() const {
    std::string text = repair ? repair->message() : std::string();
    if (!error.empty()) text += (text.empty() ? "" : "\n") + error;
    return text;
}

std::string test_date_text(int day, int month, int year, const MonthTexts& months) {
    // The format compiled once, not parsed again for each of the list's consultations.
    return fmt::format(FMT_COMPILE("{:>2} {} {}"), day, month_text(months, month), year);
}

void group_patients(PatientsState& state, const std::string& all_text) {
    state.patient_list.clear();
    state.remembered_position = 0;
    const std::string& filter = state.company_filter;
    const bool filtering = !filter.empty() && filter != all_text;
    const ListedConsultation* previous = nullptr;
    int counter = 0;
    for (const ListedConsultation& c : state.listed) {
        const bool shown = !filtering || same_ignoring_case(c.company, filter);
        const bool same_as_previous = previous != nullptr &&
                                      same_ignoring_case(c.last_name, previous->last_name) &&
                                      same_ignoring_case(c.first_name, previous->first_name) &&
                                      same_ignoring_case(c.patient_key, previous->patient_key);
        if (shown && !same_as_previous) {
            state.patient_list.push_back({c.names(), c.patient_key, c.last_name, c.first_name, c.file});
            if (same_ignoring_case(c.last_name, state.selected_last_name) &&
                same_ignoring_case(c.first_name, state.selected_first_name) &&
                same_ignoring_case(c.patient_key, state.selected_patient_key)) {
                state.remembered_position = counter;
            }
            ++counter;
        }
        previous = &c;  // also a record the filter excluded
    }
}

RebuildResult rebuild(const DatabaseFolder& folder, platform::TimeService& time, PatientsState& state) {
    RebuildResult result;
    state.listed.clear();
    state.patient_list.clear();
    state.remembered_position = 0;
    std::error_code error;
    if (!std::filesystem::is_directory(folder.tests_folder, error)) return result;

    platform::FileLock lock;
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling)) {
        result.error = *problem + " The patient list could not be read; please try again.";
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
    core::ses fields;
    // Record k of the index describes the file `file` named `name`: one consultation of the list.
    const auto add_listed = [&](std::string file, std::string name, const std::uint8_t* record) {
        core::retrieve_index_record(record, fields);
        ListedConsultation c;
        c.file = std::move(file);
        c.name = std::move(name);
        c.last_name = fields.last_name;
        c.first_name = fields.first_name;
        c.patient_key = fields.patient_key;
        c.company = fields.company;
        c.test_date = test_date_text(fields.test_day, fields.test_month, fields.test_year, folder.months);
        state.listed.push_back(std::move(c));
    };
    // Most lists find the index in line: its records are read a few at a time straight into the list.
    if (index_exists) {
        FolderEntries entries;
        const bool listed = !entries.read(folder.tests_folder);
        state.listed.reserve(entries.size());
        if (listed && read_records_in_line(
                          folder, entries, [&](std::size_t, std::uint32_t entry, const std::uint8_t* record) {
                              add_listed(entries.path_text(entry), std::string(entries.name(entry)), record);
                          })) {
            lock.release();
            group_patients(state, folder.all_text);
            return result;
        }
        state.listed.clear();
    }
    LockedIndex locked;
    if (auto problem = index_in_line_locked(
            folder, index_exists ? IndexRecords::keep : IndexRecords::read_anew, locked)) {
        result.error = *problem;
        return result;
    }
    lock.release();

    state.listed.reserve(locked.listing.size());
    for (std::size_t k = 0; k < locked.listing.size(); ++k) {
        ListedName& listed = locked.listing[k];
        add_listed(listed.file.native(), std::move(listed.name),
                   locked.index.data() + k * core::index_layout::kRecordSize);
    }
    group_patients(state, folder.all_text);
    return result;
}

}  // namespace spiro::patients
