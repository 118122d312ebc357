#include "patients/consultation_list.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/consultation_recall.h"
#include "patients/folder_listing.h"
#include "predicted/lindall.h"
#include "testing/predicted_values.h"

namespace spiro::patients {

namespace {
using Stamp = std::array<int, 6>;  // year, month, day, hour, minute, second

struct StampRead {
    Stamp stamp{};  // zero (oldest) for a file that is not a consultation
    std::optional<std::string> error;
};

StampRead consultation_stamp(const std::filesystem::path& file) {
    StampRead read;
    read.error = open_problem(file);
    if (read.error) return read;
    core::ses scratch;
    core::StoreState scratch_store;
    if (core::read_consultation_file(file, scratch, scratch_store, core::ConsultationReadOptions{}).ok()) {
        read.stamp = {scratch.consult_year, scratch.consult_month,  scratch.consult_day,
                      scratch.consult_hour, scratch.consult_minute, scratch.consult_second};
    }
    return read;
}
}  // namespace

core::ConsultationReadResult recall_consultation(core::Workstation& ws, const std::filesystem::path& file,
                                                 const RecallHooks& hooks) {
    core::StoreState& store = ws.core.store;
    store.current_consultation = file.string();
    store.consultation_path = file.string();
    if (hooks.show_path) hooks.show_path(file);
    core::clear_session(ws.session, store, core::patient_defaults(ws.texts));
    ws.core.editing_patient = 0;
    store.calibration_replay = 0;
    core::ConsultationReadResult result = core::retrieve_buffer5(file, ws);
    if (hooks.show_patient) hooks.show_patient(result);
    store.work_mode = 2;
    ws.testing.test_type_changed = 0;
    if (hooks.show_mode) hooks.show_mode();
    return result;
}

PatientConsultations patient_consultations(const PatientsState& state, const PatientListEntry& entry) {
    PatientConsultations list;
    for (const ListedConsultation& c : state.listed) {
        if (same_ignoring_case(c.last_name, entry.last_name) &&
            same_ignoring_case(c.first_name, entry.first_name) &&
            same_ignoring_case(c.patient_key, entry.patient_key)) {
            list.files_raw.push_back(c.file);
            list.dates_raw.push_back(c.test_date);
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

SessionsResult rebuild_sessions(core::Workstation& ws, const RecallHooks& hooks) {
    SessionsResult result;
    PatientsState& state = ws.patients;
    const int selected = state.patient_list_index;
    if (selected < 0 || selected >= static_cast<int>(state.patient_list.size())) return result;
    const PatientListEntry entry = state.patient_list[static_cast<std::size_t>(selected)];
    ws.core.store.current_consultation = entry.file.string();
    ws.core.store.consultation_path = entry.file.string();
    if (hooks.show_path) hooks.show_path(entry.file);

    PatientConsultations list = patient_consultations(state, entry);
    state.session_files_raw = std::move(list.files_raw);
    state.session_dates_raw = std::move(list.dates_raw);
    state.session_files = std::move(list.files);
    state.session_dates = std::move(list.dates);
    state.selected_consultation = -1;
    if (!list.error.empty()) {
        result.error = list.error;
        return result;
    }
    const std::size_t count = state.session_files.size();
    if (count == 0) return result;
    state.selected_consultation = static_cast<int>(count) - 1;
    state.consultations_caption = ws.texts.txt_consultations + " " + std::to_string(count);
    const std::filesystem::path newest = state.session_files.back();

    result.recall = recall_consultation(ws, newest, hooks);
    ws.session.patient_key = patient_key(ws.session);
    if (ws.core.store.test_type == 2) {
        // An MVV consultation: Lindall's prediction from the recalled patient, then the recall again.
        testing::prepare_predicted(ws.predicted.norm, ws.session, 2);
        predicted::pred_lindall(ws.predicted.norm);
        result.recall = recall_consultation(ws, newest, hooks);
        ws.session.patient_key = patient_key(ws.session);
    }
    return result;
}

}  // namespace spiro::patients
