// The report window's printing: Print with its dialog, range and progress caption, the report step of Save,
// the main window's Print and the Export page's batch Print. What these set in the report's state is
// workstation/print_actions.h's.
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "report/page_model.h"
#include "ui/platform/qt_text.h"
#include "ui/report/page_files.h"
#include "ui/report/page_replay.h"
#include "ui/report/report_window.h"
#include "workstation/print_actions.h"
#include "workstation/workstation.h"

namespace spiro::report {

void ReportWindow::prepare_printer() {
    const workstation::Workstation& ws = context_.workstation;
    const workstation::PageNaming naming = page_naming();
    printer_->setDocName(platform::shown_text(workstation::print_document_name(ws.session, naming)));
    // With no printer queue, or after a print to a file, the dialog starts on a PDF file in the reports
    // folder named like the page files; a printer queue that was chosen stays chosen.
    if (printer_->outputFormat() == QPrinter::PdfFormat || QPrinterInfo::availablePrinterNames().isEmpty()) {
        const patients::BuiltPath pdf = workstation::pdf_print_path(naming);
        if (pdf.ok()) {
            printer_->setOutputFileName(QString::fromStdString(pdf.path.string()));
        } else {
            printer_->setOutputFormat(QPrinter::PdfFormat);
        }
    }
}

void ReportWindow::print() {
    const int pages = preview_->page_count();
    if (preview_->state() == PreviewState::idle && pages > 0) {
        prepare_printer();
        const std::optional<PrintChoice> choice = print_dialog_(*printer_, pages, preview_->current_page());
        if (choice && preview_->state() == PreviewState::idle) {
            int from = 1, to = pages;
            if (choice->range == PrintRange::selection) from = to = preview_->current_page();
            if (choice->range == PrintRange::pages) {
                from = std::clamp(choice->from, 1, pages);
                to = std::clamp(choice->to, from, pages);
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            print_pages(*printer_, from, to);
            QApplication::restoreOverrideCursor();
        }
        preview_->setFocus();
    }
    if (context_.workstation.settings->auto_metafile == 1) {
        if (auto error = metafile_export()) context_.messages.error(*error);
    }
}

void ReportWindow::print_pages(QPrinter& printer, int from, int to) {
    preview_->set_state(PreviewState::printing);
    ReplayOptions options;
    options.grayscale = context_.workstation.settings->grayscale == 1;
    // A print to a file holds the patient's report: the file is made owner-only before the printer opens it.
    const std::filesystem::path output_file = printer.outputFileName().toStdString();
    const bool file_made = !output_file.empty() && core::create_owner_only_file(output_file);
    QPainter painter;
    if (painter.begin(&printer)) {
        const int count = to - from + 1;
        for (int page = from; page <= to; ++page) {
            const int done = page - from;
            char text[128];
            std::snprintf(
                text, sizeof text,
                ("%%%d - " + context_.workstation.texts->txt_printing_page + " %d of %d...").c_str(),
                done * 100 / count, done + 1, count);
            set_caption(text);
            if (page > from) printer.newPage();
            const QRectF target(0, 0, printer.width(), printer.height());
            replay_page(document().pages[static_cast<std::size_t>(page - 1)], kA4PageBounds, painter, target,
                        options);
        }
        painter.end();
    } else {
        // Nothing was printed: a PDF file that cannot be made (a missing folder, no permission) or a queue
        // that refused the job.
        if (file_made) {
            std::error_code ignored;
            std::filesystem::remove(output_file, ignored);
        }
        const QString file = printer.outputFileName();
        context_.messages.error(file.isEmpty() ? std::string("The report could not be printed.")
                                               : "The report could not be printed to " +
                                                     platform::stored_text(file) +
                                                     ": the file cannot be written.");
    }
    // At 100 % the progress caption ends. An empty title does not reach the screen (an X window manager
    // keeps showing the last one, "%0 - Printing page 1 of 1...", or shows the program's name), so the
    // window takes back the caption it has whenever no print runs.
    set_caption(context_.workstation.texts->txt_print_preview);
    preview_->set_state(PreviewState::idle);
}

bool save_report_pages(ReportWindow& window, core::WindowContext& context,
                       std::shared_ptr<const Picture> photo, const std::string& manual_report) {
    window.do_show(std::move(photo), manual_report);
    window.show_composed();
    std::optional<std::string> error = window.metafile_export();
    if (!error) error = window.save_to_jpeg();
    if (error) {
        context.messages.error(*error);
        return false;
    }
    return true;
}

bool print_button(ReportWindow& window, core::WindowContext& context) {
    if (!workstation::print_button(workstation::print_context(context.workstation, context.messages)))
        return false;
    if (window.isVisible()) {
        window.do_show();
    } else {
        window.show();  // showing composes the report held in memory
    }
    return true;
}

void start_batch(ReportWindow& window) {
    core::WindowContext& context = window.context();
    window.close();
    workstation::start_batch(workstation::print_context(context.workstation, context.messages));
    window.show();  // showing runs the batch
}

}  // namespace spiro::report
