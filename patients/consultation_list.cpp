#include "patients/consultation_list.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <unordered_map>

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
}  // namespace

namespace {
// Orders the gathered files (files_raw, dates_raw) by consultation stamp into files and dates; one stamp read
// per file, and none for a single file. A file that cannot be opened empties the lists and sets the error.
void order_by_stamp(PatientConsultations& list) {
    const std::size_t count = list.files_raw.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (count >= 2) {
        std::vector<Stamp> stamps(count);
        for (std::size_t i = 0; i < count; ++i) {
            StampRead read = consultation_stamp(list.files_raw[i]);
            if (read.error) {
                list = PatientConsultations{};
                list.error = *read.error;
                return;
            }
            stamps[i] = read.stamp;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return stamps[a] < stamps[b]; });
    }
    list.files.reserve(count);
    list.dates.reserve(count);
    for (std::size_t i : order) {
        list.files.push_back(list.files_raw[i]);
        list.dates.push_back(list.dates_raw[i]);
    }
}

void gather(PatientConsultations& list, const ListedConsultation& c) {
    list.files_raw.emplace_back(c.file);
    list.dates_raw.emplace_back(c.test_date);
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
    PatientConsultations list;
    for (const ListedConsultation c : state.listed) {
        if (same_ignoring_case(c.last_name, entry.last_name) &&
            same_ignoring_case(c.first_name, entry.first_name) &&
            same_ignoring_case(c.patient_key, entry.patient_key)) {
            gather(list, c);
        }
    }
    order_by_stamp(list);
    return list;
}

std::vector<PatientConsultations> every_patient_consultations(const PatientsState& state) {
    // One pass over the listed files groups them by patient; each entry then finds its patient's group.
    std::unordered_map<std::string, std::size_t> group_of;
    std::vector<PatientConsultations> groups;
    std::string text;
    for (const ListedConsultation c : state.listed) {
        patient_text(text, c.last_name, c.first_name, c.patient_key);
        const auto [at, added] = group_of.try_emplace(text, groups.size());
        if (added) groups.emplace_back();
        gather(groups[at->second], c);
    }
    std::vector<bool> ordered(groups.size(), false);
    std::vector<PatientConsultations> lists;
    lists.reserve(state.patient_list.size());
    for (const PatientListEntry& entry : state.patient_list) {
        patient_text(text, entry.last_name, entry.first_name, entry.patient_key);
        const auto at = group_of.find(text);
        if (at == group_of.end()) {
            lists.emplace_back();
            continue;
        }
        // Ordered once, when an entry first shows the patient: a patient the company filter leaves out of the
        // list has none of its files opened.
        PatientConsultations& group = groups[at->second];
        if (!ordered[at->second]) {
            order_by_stamp(group);
            ordered[at->second] = true;
        }
        lists.push_back(group);
        if (!group.error.empty()) break;
    }
    return lists;
}

}  // namespace spiro::patients
