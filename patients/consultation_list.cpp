#include "patients/consultation_list.h"

#include <algorithm>
#include <array>
#include <numeric>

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

PatientConsultations patient_consultations(const PatientsState& state, const PatientListEntry& entry) {
    PatientConsultations list;
    for (const ListedConsultation c : state.listed) {
        if (same_ignoring_case(c.last_name, entry.last_name) &&
            same_ignoring_case(c.first_name, entry.first_name) &&
            same_ignoring_case(c.patient_key, entry.patient_key)) {
            list.files_raw.push_back(c.file);
            list.dates_raw.emplace_back(c.test_date);
        }
    }
    const std::size_t count = list.files_raw.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (count >= 2) {
        std::vector<Stamp> stamps(count);
        for (std::size_t i = 0; i < count; ++i) {
            StampRead read = consultation_stamp(list.files_raw[i]);
            if (read.error) {
                PatientConsultations failed;
                failed.error = *read.error;
                return failed;
            }
            stamps[i] = read.stamp;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return stamps[a] < stamps[b]; });
    }
    for (std::size_t i : order) {
        list.files.push_back(list.files_raw[i]);
        list.dates.push_back(list.dates_raw[i]);
    }
    return list;
}

}  // namespace spiro::patients
