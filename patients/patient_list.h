#pragma once
// The patient list (`rebuild`): the index brought in line with the tests folder, every listed file's fields
// from its index record, and the grouping of consecutive files of one patient (same last name, first name
// and key, ignoring letter case) into one patient list entry, with the company filter.
#include <optional>
#include <string>

#include "patients/consultation_index.h"
#include "patients/database_repair.h"
#include "patients/patients_state.h"
#include "platform/time_service.h"

namespace spiro::patients {

struct RebuildResult {
    std::string error;                   // the rebuild stopped: the lists are empty
    std::optional<RepairReport> repair;  // a folder without index was repaired first

    // What to show the user: the repair's problems and the error; empty when all went well.
    std::string message() const;
};

// Fills `state.listed` and `state.patient_list` from the folder and its index (`rebuild`). A folder without
// index is repaired first and then indexed; a damaged index is built anew; otherwise the index is merged.
// `remembered_position` becomes the position of the remembered patient in the new list, or 0.
RebuildResult rebuild(const DatabaseFolder& folder, platform::TimeService& time, PatientsState& state);

// The patient list of a tests folder the program cannot write (a read-only file system, another user's
// folder), with nothing written, created, renamed or repaired. The index is read under the shared lock on
// `index.lock` (FileLock::acquire_shared; a folder without that file is read without a lock) and its records
// are used when it is in line with the folder; otherwise the list is what bringing it in line would give
// (index_in_line_unwritten: the records of an undamaged index kept, every other file's header read), and
// `index.idx` stays as it is. A folder without index is not repaired.
struct ReadOnlyList {
    std::string error;           // the list stopped: the lists are empty
    bool locked = false;         // read under the shared lock (false: there is no index.lock)
    bool index_in_line = false;  // the index's records were used as they are
};
ReadOnlyList list_read_only(const DatabaseFolder& folder, platform::TimeService& time, PatientsState& state);

// The date text of the lists: the day with a leading blank below 10, the month text and the year.
std::string test_date_text(int day, int month, int year, const MonthTexts& months);
// The same appended to `text`.
void append_test_date_text(std::string& text, int day, int month, int year, const MonthTexts& months);

// The grouping and company filter over `state.listed`, filling `state.patient_list` and
// `remembered_position`. `all_text` is the filter text that lists everyone.
void group_patients(PatientsState& state, const std::string& all_text);

}  // namespace spiro::patients
