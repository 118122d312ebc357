#pragma once
// Form20: the report: preview, printing and page export. Created once at start-up, shown and hidden, kept
// until the program ends. It holds the document last composed; its page files can be written any number of
// times from it.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "patients/consultation_walk.h"
#include "patients/search_criteria.h"
#include "report/display_list.h"
#include "report/report_mail.h"
#include "ui/core/window_context.h"
#include "ui/report/page_preview.h"
#include "workstation/report_page_names.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace spiro::report {

// Which pages a print takes: all, the page shown, or the typed range.
enum class PrintRange { all, selection, pages };
struct PrintChoice {
    PrintRange range = PrintRange::all;
    int from = 1;
    int to = 1;
};

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ReportWindow(core::WindowContext& context);
    ~ReportWindow() override;

    // The consultation's own photo and manual report for the report of the consultation in the store (the
    // patient window's fields); the shell connects it, without it neither is printed.
    using ConsultationExtras = std::function<std::pair<std::shared_ptr<const Picture>, std::string>()>;
    void set_consultation_extras(ConsultationExtras extras) { extras_ = std::move(extras); }

    // Composes the report of the consultation held in the store without showing the window (`do_show`):
    // `photo` and `manual_report` are the consultation's own. Sets `report_built`.
    void do_show(std::shared_ptr<const Picture> photo, const std::string& manual_report);
    // The same with the consultation's extras.
    void do_show();
    // Shows the window in front with the document composed last, without composing it again (the report of
    // Save, composed with the saved consultation's own photo and manual report).
    void show_composed();

    const Document& document() const { return preview_->document(); }
    core::WindowContext& context() { return context_; }
    PagePreview& preview() { return *preview_; }

    // How the pages of the document shown are named: consultation, trend or batch.
    workstation::PageNaming page_naming() const;
    // A batch document's base ("Batch <date time>"), set by the batch; empty otherwise.
    void set_batch_base(std::string base) { batch_base_ = std::move(base); }

    // The batch report: where its criteria come from (the patient window's Export page) and where it shows
    // the path of each file it reads (the patient window's status line). The shell connects both.
    struct BatchLink {
        std::function<patients::SearchCriteria()> criteria;
        patients::WalkProgress progress;
    };
    void set_batch_link(BatchLink link) { batch_link_ = std::move(link); }
    const BatchLink& batch_link() const { return batch_link_; }
    bool has_consultation_extras() const { return static_cast<bool>(extras_); }
    // Runs the batch (`report_from_list` 1): every consultation the criteria select, composed onto new
    // pages of one document, which the preview then shows; `report_from_list` is cleared at its end. Files
    // left out and an error that ended it are shown once, at the end.
    void run_batch();

    // Metafile Export and Save to JPEG: every page of the document as page files. Return the first error.
    std::optional<std::string> metafile_export();
    std::optional<std::string> save_to_jpeg();

    // The print dialog, replaceable for tests: the choice, or nothing when cancelled.
    using PrintDialog = std::function<std::optional<PrintChoice>(QPrinter&, int pages, int current)>;
    void set_print_dialog(PrintDialog dialog) { print_dialog_ = std::move(dialog); }
    // The printer Print uses (A4, full page); tests point it at a PDF file.
    QPrinter& printer() { return *printer_; }

    // Print (`SpeedButton4`): dialog, range, printing with progress, then the metafile pages when
    // `auto_metafile` is 1 (also after a cancel or while the preview is busy). The button is usable whenever
    // the document has a page: with no printer queue the dialog prints to a PDF file.
    void print();
    // What Print sets before the dialog: the document name (print_document_name) for the print job and the
    // PDF file, and, with no printer queue or after a print to a file, the PDF file in the reports folder
    // (pdf_print_path).
    void prepare_printer();
    // Prints pages from..to (1-based) of the document onto `printer`; the caption shows the progress.
    void print_pages(QPrinter& printer, int from, int to);
    // The window captions the progress went through, in order (for the progress caption's tests).
    const std::vector<std::string>& captions_seen() const { return captions_; }

    // Send Email (`SpeedButton9`): every page of the document as its JPEG file, each sent in a message of its
    // own to the address typed into "To Email Address:" (report/report_mail.h).
    EmailPagesOutcome send_email(const QString& to_address);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void page_changed();
    void set_caption(const std::string& caption);

    core::WindowContext& context_;
    PagePreview* preview_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    QLabel* page_label_ = nullptr;
    QPushButton *previous_ = nullptr, *next_ = nullptr, *print_ = nullptr, *setup_ = nullptr;
    QPushButton *metafile_ = nullptr, *jpeg_ = nullptr, *email_ = nullptr;
    QLineEdit* email_address_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    PrintDialog print_dialog_;
    ConsultationExtras extras_;
    std::string batch_base_;
    BatchLink batch_link_;
    std::vector<std::string> captions_;
    bool keep_document_on_show_ = false;  // set while show_composed shows the window
};

// The report step of Save: composes the report and shows the window with its first page, then writes its
// metafile and JPEG pages. A failure is shown once, naming the file; the consultation itself is already
// saved and stays so. Returns whether every page file was written.
bool save_report_pages(ReportWindow& window, core::WindowContext& context,
                       std::shared_ptr<const Picture> photo, const std::string& manual_report);

// The main window's Print button: when workstation::print_button lets it print (recall mode, a selected
// patient and a consultation path; the report's flags are set there, and "Save first then print." in testing
// mode), composes the consultation in memory and shows the window (true).
bool print_button(ReportWindow& window, core::WindowContext& context);
inline bool print_button(ReportWindow& window) {
    return print_button(window, window.context());
}

// The Export page's Print: closes the window, asks for a batch (workstation::start_batch) and shows the
// window, which runs the batch. The consultation in the store is not touched.
void start_batch(ReportWindow& window);

}  // namespace spiro::report
