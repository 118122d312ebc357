/*
 * Runs batch work over the stored consultations. scratch_walk_options gives the walk its read and
 * reprocessing options. export_database passes those options, together with the texts, adjusted
 * percentages and work mode, to the database export. compose_batch walks the tests folder and
 * composes every consultation that matches the criteria into a single report document. The
 * document's report state carries from one consultation to the next and is copied back into the
 * workstation's report at the end.
 */
#include "workstation/batch_report.h"

#include "core/core_state.h"
#include "core/settings_record.h"
#include "report/report_state.h"
#include "testing/predicted_values.h"
#include "workstation/consultation_recall.h"
#include "workstation/session_report.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

patients::ConsultationWalkOptions scratch_walk_options(const Workstation& ws) {
    patients::ConsultationWalkOptions options;
    // The walk prints each consultation's own memo texts and uses its own stored calibration rules; what
    // the patient window is editing plays no part.
    options.read = scratch_read_options(ws);
    options.reprocessing = scratch_reprocessing_options(ws);
    return options;
}

patients::DatabaseExportResult export_database(const Workstation& ws, const std::filesystem::path& file,
                                               const patients::SearchCriteria& criteria,
                                               const patients::WalkProgress& progress) {
    patients::DatabaseExportInputs inputs;
    inputs.texts = &*ws.texts;
    inputs.percentages = testing::adjust_percentages(ws.settings);
    inputs.work_mode = ws.core->store.work_mode;
    return patients::export_database(ws.settings->tests_folder, file, criteria, scratch_walk_options(ws),
                                     inputs, progress);
}

BatchResult compose_batch(Workstation& ws, const patients::SearchCriteria& criteria,
                          const patients::WalkProgress& progress) {
    BatchResult result;
    // Bad criteria end the batch before any consultation is walked, with the problem as the error
    // and zero reports.
    if (auto problem = patients::criteria_problem(criteria)) {
        result.error = std::move(problem);
        return result;
    }
    const report::ReportInput base = report_input(ws);  // settings, texts, logos: the same for every page
    result.document.state = base.report;
    // These flags mark the document as built from the list for a patient session; each
    // consultation starts from this state.
    result.document.state.report_from_list = 1;
    result.document.state.report_built = 1;
    result.document.state.report_patient_session = 1;

    const patients::ConsultationWalkResult walked = patients::walk_consultations(
        ws.settings->tests_folder, scratch_walk_options(ws), progress,
        [&](const patients::WalkedConsultation& c) -> std::optional<std::string> {
            const core::TestType test_type = c.read.test_type;
            if (!patients::consultation_selected(criteria, c.session, test_type)) return std::nullopt;
            report::ReportInput input = base;
            // Each consultation starts from the document's state as the previous compose left it,
            // so whatever that compose changed carries into the next page.
            input.report = result.document.state;
            input.session = &c.session;
            input.test_type = test_type;
            input.current_consultation = c.file.string();
            input.patient_picture =
                report_photo(c.read.photo_file_name, c.read.patient_picture, c.read.patient_picture_length);
            input.manual_report = c.read.manual_report.value_or("");
            const report::ReportValues values =
                report::compute_report_values(c.session, ws.settings, ws.texts, input.report, test_type);
            report::use_values(input, values);
            report::compose_into(result.document, input, report::ReportKind::consultation);
            ++result.reports;
            // The callback returns no text whether or not the consultation was selected;
            // unselected ones add nothing and are not counted.
            return std::nullopt;
        });
    result.skipped = walked.skipped;
    result.error = walked.error;
    // The page and built flags are copied back even when the walk ended with an error or composed
    // no report.
    ws.report->report_page_two = result.document.state.report_page_two;
    ws.report->report_page_rect = result.document.state.report_page_rect;
    ws.report->report_built = result.document.state.report_built;
    return result;
}

}  // namespace spiro::workstation
