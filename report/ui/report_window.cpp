/*
 * Holds the report document last composed and writes its pages. do_show composes the document from
 * the workstation's current consultation, and page_naming derives the file names from workstation
 * state. The two exports write the held document through the page_files functions.
 * save_report_pages chains these steps, writing JPEG pages only after the EMF pages succeed and
 * showing the first error.
 */
#include "report/ui/report_window.h"

#include "report/ui/page_files.h"
#include "workstation/report_input.h"

namespace spiro::report {

ReportWindow::ReportWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Print Preview"));
    ReportState& state = context_.workstation.report;
    // These report settings are set once when the window is built, before any report is composed.
    state.report_row_height = 320;
    state.report_page_two = 0;
}

void ReportWindow::do_show(std::shared_ptr<const Picture> photo, const std::string& manual_report) {
    workstation::Workstation& ws = context_.workstation;
    // When `report_from_list` is set, the document held from earlier is kept unchanged, yet
    // `report_built` is still set below.
    if (ws.report.report_from_list == 0) {
        document_ = workstation::compose_session_report(ws, std::move(photo), manual_report).document;
    }
    ws.report.report_built = 1;
    setWindowTitle(QString::fromStdString(ws.texts.txt_print_preview));
}

workstation::PageNaming ReportWindow::page_naming() const {
    const workstation::Workstation& ws = context_.workstation;
    workstation::PageNaming naming;
    // Only a `print_from_patients` of exactly 1 names pages as the trend report.
    naming.kind = ws.report.print_from_patients == 1 ? workstation::PageDocumentKind::trend
                                                     : workstation::PageDocumentKind::consultation;
    naming.reports_folder = ws.settings.reports_folder;
    naming.base = workstation::consultation_page_base(ws.core.store.current_consultation);
    naming.report_id = ws.settings.report_id;
    naming.patient_id = ws.session.patient_id;
    return naming;
}

std::optional<std::string> ReportWindow::metafile_export() {
    return page_emf_export(document_, page_naming());
}

std::optional<std::string> ReportWindow::save_to_jpeg() {
    return page_jpeg_export(document_, page_naming());
}

bool save_report_pages(ReportWindow& window, core::WindowContext& context,
                       std::shared_ptr<const Picture> photo, const std::string& manual_report) {
    window.do_show(std::move(photo), manual_report);
    std::optional<std::string> error = window.metafile_export();
    // The JPEG pages are written only when every EMF page succeeded, so at most one error is
    // shown.
    if (!error) error = window.save_to_jpeg();
    if (error) {
        context.messages.error(*error);
        return false;
    }
    // Set only on full success. A failure leaves the flag as it was.
    context.workstation.report.report_page_saved = 1;
    return true;
}

}  // namespace spiro::report
