/*
 * Each function only zeroes view flags in the Workstation's testing, report or patients state and
 * redraws nothing, so callers show the change themselves.
 */
#include "workstation/main_window_flags.h"

#include "patients/patients_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

void clear_main_view_flags(Workstation& ws) {
    ws.testing->show_all_tests = 0;
    ws.testing->graph.predicted_shown = 0;
    ws.report->print_from_patients = 0;
}

void predicted_overlay_off(Workstation& ws) {
    ws.testing->graph.predicted_shown = 0;
}

void mark_patient_data_unsaved(Workstation& ws) {
    ws.patients->patient_data_saved = 0;
}

}  // namespace spiro::workstation
