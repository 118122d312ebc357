/*
 * Sets the report's flags and the work mode for Print and the batch Print, over the parts
 * print_context gathers. start_batch raises report_from_list, report_shown reports it, and
 * batch_composed lowers it again.
 */
#include "workstation/print_actions.h"

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "report/report_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

PrintContext print_context(Workstation& ws, platform::Messages& messages) {
    return PrintContext{ws.core->store, ws.report, ws.session, ws.texts, messages};
}

bool print_button(const PrintContext& c) {
    c.report.report_page_two = 0;
    c.report.report_from_list = 0;
    if (c.store.work_mode == core::WorkMode::recall) {
        // A recall without a selected patient or without a consultation path returns false, with
        // only the two flags above cleared.
        if (c.store.patient_selected != 1 || c.store.consultation_path.empty()) return false;
        c.report.report_patient_session = 1;
        if (c.report.profile_report_mode != 1) core::derive_age_and_bmi(c.session);
        return true;
    }
    // Calibration modes fall through here and return false with no message.
    if (c.store.work_mode == core::WorkMode::testing) c.messages.warning(c.texts.txt_save_first_then_print);
    return false;
}

void start_batch(const PrintContext& c) {
    c.store.work_mode = core::WorkMode::recall;
    c.report.report_patient_session = 1;
    c.report.report_built = 1;
    c.report.report_from_list = 1;
}

bool report_shown(report::ReportState& report) {
    report.report_built = 1;
    // After start_batch this returns true; after batch_composed it returns false until the next
    // batch.
    return report.report_from_list == 1;
}

void batch_composed(report::ReportState& report) {
    report.report_from_list = 0;
}

void reset_report_layout(report::ReportState& report) {
    report.report_row_height = 320;
    report.report_page_two = 0;
}

}  // namespace spiro::workstation
