#include "workstation/main_window_flags.h"

#include "workstation/workstation.h"

namespace spiro::workstation {

void clear_main_view_flags(Workstation& ws) {
    ws.testing.show_all_tests = 0;
    ws.testing.graph.predicted_shown = 0;
    ws.report.print_from_patients = 0;
}

void predicted_overlay_off(Workstation& ws) {
    ws.testing.graph.predicted_shown = 0;
}

void clear_best_choice(Workstation& ws) {
    ws.testing.best_tests_chosen = 0;
    ws.testing.best_toggle_clicked = 0;
}

void mark_patient_data_unsaved(Workstation& ws) {
    ws.patients.patient_data_saved = 0;
}

}  // namespace spiro::workstation
