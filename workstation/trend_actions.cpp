#include "workstation/trend_actions.h"

#include <string>
#include <utility>

#include "core/core_state.h"
#include "patients/patients_state.h"
#include "report/report_state.h"
#include "workstation/consultation_recall.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

patients::TrendReadOptions trend_read_options(const Workstation& ws) {
    patients::TrendReadOptions options;
    options.read = scratch_read_options(ws);
    // Patient consultations are rebuilt as a recall does, whatever mode the main window is in.
    options.reprocessing = scratch_reprocessing_options(ws);
    options.months = patients::month_texts(ws.texts);
    return options;
}

TrendPageSwitch trend_page_switch(Workstation& ws, TrendPage page) {
    patients::PatientsState& state = ws.patients;
    const int patients_listed = static_cast<int>(state.patient_list.size());
    if (page == TrendPage::patient)
        state.patient_list_index =
            state.patient_index >= 0 && state.patient_index < patients_listed ? state.patient_index : -1;
    patients::recount_trends(state.trend, state.session_dates, state.selected_consultation);
    state.patient_index = state.patient_list_index;

    TrendPageSwitch result;
    const bool collecting_page = page == TrendPage::trends || page == TrendPage::consultations;
    if (!collecting_page || state.patient_index < 0 || state.trends_built != 0) return result;
    // Selecting a patient, a save (also the toolbar's Save of tests, which dates the consultation by its
    // tests' day) and adding or deleting a consultation clear `trends_built`: the consultation list is built
    // again first, without recalling anything, so that each column is labelled with its consultation's date
    // as it now stands.
    if (std::string error = refresh_consultation_list(ws); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.list_rebuilt = true;
    const patients::TrendCollection collection =
        patients::collect_trends(state.trend, state.session_files, state.session_dates,
                                 state.selected_consultation, trend_read_options(ws));
    result.collected = true;
    if (!collection.ok()) {
        result.error = collection.error;
        return result;
    }
    state.trends_built = 1;
    return result;
}

void prepare_trend_print(Workstation& ws) {
    ws.report->print_from_patients = 1;
}

void trend_print_closed(Workstation& ws, bool closed) {
    if (!closed) {
        ws.report->print_from_patients = 0;
        return;
    }
    ws.core->store.work_mode = core::WorkMode::recall;
}

}  // namespace spiro::workstation
