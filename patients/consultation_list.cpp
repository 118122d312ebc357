#include "patients/consultation_list.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/consultation_reader.h"
#include "patients/consultation_index.h"
#include "patients/folder_listing.h"

namespace spiro::patients {

namespace {
using Stamp = std::array<int, 6>;  // year, month, day, hour, minute, second

struct StampRead {
    Stamp stamp{};  // zero (oldest) for a file that is not a consultation
    std::optional<std::string> error;
};

StampRead consultation_stamp(const std::filesystem::path& file) {
    StampRead read;
    core::ses scratch;
    // The stamp lies in the header: the samples are not read.
    const ListedHeader header = read_listed_header(file, scratch);
    read.error = header.problem;
    if (read.error) return read;
    if (header.read.ok()) {
        read.stamp = {scratch.consult_year, scratch.consult_month,  scratch.consult_day,
                      scratch.consult_hour, scratch.consult_minute, scratch.consult_second};
    }
    return read;
}

// Orders one patient's listed positions, given in listing order, by consultation stamp, equal stamps kept in
// listing order: one stamp read per file, none for a single file. Returns the error of a file that cannot
// be opened.
std::optional<std::string> order_by_stamp(const ListedConsultations& listed, std::span<std::uint32_t> run) {
    if (run.size() < 2) return std::nullopt;
    std::vector<std::pair<Stamp, std::uint32_t>> stamped;
    stamped.reserve(run.size());
    for (const std::uint32_t position : run) {
        StampRead read = consultation_stamp(std::filesystem::path(listed[position].file));
        if (read.error) return read.error;
        stamped.emplace_back(read.stamp, position);
    }
    std::stable_sort(stamped.begin(), stamped.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = stamped[i].second;
    return std::nullopt;
}

// The patient of a listed file or a list entry as one text: the last name, first name and key folded to
// upper case, each led by its length, so that two patients' texts are equal exactly when same_ignoring_case
// finds all three equal.
void patient_text(std::string& text, std::string_view last_name, std::string_view first_name,
                  std::string_view patient_key) {
    text.clear();
    for (const std::string_view part : {last_name, first_name, patient_key}) {
        text += std::to_string(part.size());
        text += ':';
        text += fold_upper(part);
    }
}
}  // namespace

PatientConsultations patient_consultations(const PatientsState& state, const PatientListEntry& entry) {
    std::vector<std::uint32_t> run;
    for (std::uint32_t position = 0; position < state.listed.size(); ++position) {
        const ListedConsultation c = state.listed[position];
        if (same_ignoring_case(c.last_name, entry.last_name) &&
            same_ignoring_case(c.first_name, entry.first_name) &&
            same_ignoring_case(c.patient_key, entry.patient_key)) {
            run.push_back(position);
        }
    }
    PatientConsultations list;
    for (const std::uint32_t position : run) {
        list.files_raw.emplace_back(state.listed[position].file);
        list.dates_raw.emplace_back(state.listed[position].test_date);
    }
    if (auto error = order_by_stamp(state.listed, run)) {
        list = PatientConsultations{};
        list.error = *error;
        return list;
    }
    for (const std::uint32_t position : run) {
        list.files.emplace_back(state.listed[position].file);
        list.dates.emplace_back(state.listed[position].test_date);
    }
    return list;
}

EveryPatientConsultations every_patient_consultations(const PatientsState& state) {
    // One pass over the listed files numbers their patients; the positions are then laid out patient by
    // patient, each patient's in listing order (a counting sort), so that each patient's files are one run.
    const std::size_t count = state.listed.size();
    std::unordered_map<std::string, std::uint32_t> patient_of_text;
    std::vector<std::uint32_t> patient_of_file(count);
    std::vector<std::uint32_t> files_of_patient;
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        const ListedConsultation c = state.listed[k];
        patient_text(text, c.last_name, c.first_name, c.patient_key);
        const auto [at, added] =
            patient_of_text.try_emplace(text, static_cast<std::uint32_t>(files_of_patient.size()));
        if (added) files_of_patient.push_back(0);
        patient_of_file[k] = at->second;
        ++files_of_patient[at->second];
    }
    std::vector<std::uint32_t> run_start(files_of_patient.size());
    std::exclusive_scan(files_of_patient.begin(), files_of_patient.end(), run_start.begin(),
                        std::uint32_t{0});

    EveryPatientConsultations lists;
    lists.positions_.resize(count);
    std::vector<std::uint32_t> next = run_start;
    for (std::size_t k = 0; k < count; ++k)
        lists.positions_[next[patient_of_file[k]]++] = static_cast<std::uint32_t>(k);
    patient_of_file = {};
    next = {};

    std::vector<bool> ordered(files_of_patient.size(), false);
    lists.runs_.reserve(state.patient_list.size());
    for (const PatientListEntry& entry : state.patient_list) {
        patient_text(text, entry.last_name, entry.first_name, entry.patient_key);
        const auto at = patient_of_text.find(text);
        if (at == patient_of_text.end()) {
            lists.runs_.emplace_back();
            continue;
        }
        const std::uint32_t patient = at->second;
        EveryPatientConsultations::Run run{run_start[patient], files_of_patient[patient]};
        // Ordered once, when an entry first shows the patient: a patient the company filter leaves out of the
        // list has none of its files opened.
        if (!ordered[patient]) {
            if (auto error =
                    order_by_stamp(state.listed, std::span(lists.positions_).subspan(run.first, run.count))) {
                lists.runs_.push_back({run.first, 0});
                lists.error_ = *error;
                break;
            }
            ordered[patient] = true;
        }
        lists.runs_.push_back(run);
    }
    return lists;
}

}  // namespace spiro::patients
