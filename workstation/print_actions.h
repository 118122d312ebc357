#pragma once
// What the report window's Print and the Export page's batch Print do to the report's flags and the work
// mode, on the parts of the Workstation they reach and without widgets. The window shows, composes and
// prints; these decide what that composition is (a patient's consultation, a batch, pages not yet saved).
#include "platform/messages.h"

namespace spiro::core {
struct StoreState;
struct UiTexts;
struct ses;
}  // namespace spiro::core
namespace spiro::patients {
struct PatientsState;
}  // namespace spiro::patients
namespace spiro::report {
struct ReportState;
}  // namespace spiro::report

namespace spiro::workstation {

struct Workstation;

// The parts Print and the batch Print reach (print_context takes them from the Workstation).
struct PrintContext {
    core::StoreState& store;            // work mode, selected patient, consultation path
    report::ReportState& report;        // the report's flags
    patients::PatientsState& patients;  // `no_patient`
    core::ses& session;                 // age and body-mass index of the consultation printed
    const core::UiTexts& texts;
    platform::Messages& messages;
};

PrintContext print_context(Workstation& ws, platform::Messages& messages);

// The main window's Print: the one-shot flags are cleared (second page, batch, pages saved). In recall mode
// with a selected patient and a consultation path the report is the patient's (`report_patient_session`
// 1), the age and body-mass index are worked out again (not in the profile report mode) and the answer is
// true: the window composes the consultation in memory and shows it. In testing mode "Save first then
// print."; in the calibration modes nothing.
bool print_button(const PrintContext& c);

// The Export page's Print: recall mode, a patient's report (`no_patient` 0, `report_patient_session` 1), a
// batch that starts a new document (`report_from_list` and `report_built` 1) whose pages are not saved
// (`report_page_saved` 0). The consultation in the store is not touched.
void start_batch(const PrintContext& c);

// The window has composed or is about to run the report it shows: the report counts as built. True when
// the batch Print asked for a batch, which the window runs next.
bool report_shown(report::ReportState& report);

// The batch document is composed: later compositions are the store's consultation again.
void batch_composed(report::ReportState& report);

// Every page file of the composed report was written.
void report_pages_saved(report::ReportState& report);

// The report window is created: table rows at their standard pitch, first-page layout.
void reset_report_layout(report::ReportState& report);

}  // namespace spiro::workstation
