/*
 * Builds the print preview window: a toolbar of zoom, page stepping, print, setup and export
 * buttons, an e-mail row, and a PagePreview that holds the document. A show that the program asks
 * for composes the document: the current consultation's report, and then a batch of patients when
 * the report state calls for one. The page label and the step buttons follow the preview's changed
 * signal. The JPEG, metafile and e-mail exports all name their files through page_naming, which
 * switches to batch names while batch_base_ is set.
 */
#include "ui/report/report_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "platform/cp1252.h"
#include "report/report_state.h"
#include "ui/platform/message_boxes.h"
#include "ui/report/page_files.h"
#include "ui/report/report_email.h"
#include "workstation/batch_report.h"
#include "workstation/print_actions.h"
#include "workstation/session_report.h"
#include "workstation/workstation.h"

namespace spiro::report {

namespace {

// The width of an address edit that shows an address of 40 characters whole: 40 letters "n" (wider than
// most of an address's letters, dots and dashes), the edit's text margins, its frame and the two pixels Qt
// keeps free on each side of the text.
int email_edit_width(const QLineEdit& edit) {
    constexpr int kAddressCharacters = 40;
    const QMargins margins = edit.textMargins();
    // The frame width is counted twice, once for each side of the edit.
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    return edit.fontMetrics().horizontalAdvance(QString(kAddressCharacters, QLatin1Char('n'))) +
           margins.left() + margins.right() + 2 * frame + 4;
}

// One entry of the zoom selector: its label, the preview's zoom mode and the percentage, which
// only percent mode uses; the other modes carry 0.
struct ZoomItem {
    const char* text;
    PreviewZoom mode;
    int percent;
};
// The order here is the combo box's item order, because the selector's current index is used
// directly as an index into this array.
constexpr ZoomItem kZoomItems[] = {
    {"%50", PreviewZoom::percent, 50},          {"%100", PreviewZoom::percent, 100},
    {"%150", PreviewZoom::percent, 150},        {"%200", PreviewZoom::percent, 200},
    {"Page Width", PreviewZoom::page_width, 0}, {"Page Height", PreviewZoom::page_height, 0},
    {"Whole Page", PreviewZoom::whole_page, 0},
};
// The index of "Whole Page" in kZoomItems. It is chosen when the window is built, and again on
// show whenever the selector has no current item.
constexpr int kWholePage = 6;

// fromStdString reads the bytes as UTF-8; used for the workstation's texts and for captions.
QString q(const std::string& cp1252_free_text) {
    return QString::fromStdString(cp1252_free_text);
}

// The system's own dialog: page numbers and selection allowed, from 1 to the last page. It belongs to the
// window whose Print opened it (the report window, or the patient window's batch print), so it opens in
// front of that window even where it stays on top.
std::optional<PrintChoice> run_print_dialog(QPrinter& printer, int pages, int current) {
    QPrintDialog dialog(&printer, platform::raising_window(nullptr));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    // Both the allowed range and the preselected range span every page, so an untouched page range
    // covers 1 through `pages`.
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    // A cancelled dialog returns no choice at all.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    switch (dialog.printRange()) {
        // Selection means the page on show. For example, current 3 gives {selection, 3, 3}.
        case QAbstractPrintDialog::Selection:
            return PrintChoice{PrintRange::selection, current, current};
        case QAbstractPrintDialog::PageRange:
            return PrintChoice{PrintRange::pages, dialog.fromPage(), dialog.toPage()};
        // Any other range, All Pages included, gives 1 through `pages`.
        default:
            return PrintChoice{PrintRange::all, 1, pages};
    }
}

}  // namespace

ReportWindow::ReportWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      context_(context),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      print_dialog_(run_print_dialog) {
    setWindowTitle(QStringLiteral("Print Preview"));
    workstation::reset_report_layout(context_.workstation.report);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    // In full-page mode the painter's origin is the paper's corner rather than the corner of the
    // printable area.
    printer_->setFullPage(true);

    zoom_label_ = new QLabel(QStringLiteral("Zoom"), this);
    zoom_label_->setObjectName(QStringLiteral("zoom_label"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("zoom_selector"));
    for (const ZoomItem& item : kZoomItems) zoom_->addItem(QString::fromLatin1(item.text));
    previous_ = new QPushButton(QStringLiteral("<"), this);
    previous_->setObjectName(QStringLiteral("previous_page"));
    page_label_ = new QLabel(QStringLiteral("-----"), this);
    page_label_->setObjectName(QStringLiteral("page_label"));
    next_ = new QPushButton(QStringLiteral(">"), this);
    next_->setObjectName(QStringLiteral("next_page"));
    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("SpeedButton4"));
    setup_ = new QPushButton(QStringLiteral("Setup"), this);
    setup_->setObjectName(QStringLiteral("printer_setup"));
    metafile_ = new QPushButton(QStringLiteral("Metafile Export"), this);
    metafile_->setObjectName(QStringLiteral("SpeedButton5"));
    metafile_->hide();  // run by Save and after printing, not offered on screen
    jpeg_ = new QPushButton(QStringLiteral("Save to JPEG"), this);
    jpeg_->setObjectName(QStringLiteral("SpeedButton8"));
    auto* email_label = new QLabel(QStringLiteral("To Email Address:"), this);
    email_address_ = new QLineEdit(this);
    email_address_->setObjectName(QStringLiteral("email_address"));
    email_ = new QPushButton(QStringLiteral("Send Email"), this);
    email_->setObjectName(QStringLiteral("SpeedButton9"));
    preview_ = new PagePreview(this);

    auto* bar = new QHBoxLayout;
    // The metafile button stays in the bar even though it is hidden; a hidden widget takes no
    // space in a layout.
    for (QWidget* w : std::initializer_list<QWidget*>{zoom_label_, zoom_, previous_, page_label_, next_,
                                                      print_, setup_, jpeg_, metafile_}) {
        bar->addWidget(w);
    }
    bar->addStretch(1);
    // The address on a row of its own, its edit wide enough to read a 40-character address whole before the
    // pages are sent.
    auto* email_row = new QHBoxLayout;
    email_row->addWidget(email_label);
    email_row->addWidget(email_address_);
    email_row->addWidget(email_);
    email_row->addStretch(1);
    // The width is measured once the edit exists, so it uses the edit's own font, margins and
    // style.
    email_address_->setMinimumWidth(email_edit_width(*email_address_));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(email_row);
    layout->addWidget(preview_, 1);
    resize(800, 1000);

    // The index is set before the signal is connected, so this first choice does not run the
    // lambda below.
    zoom_->setCurrentIndex(kWholePage);
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The combo box reports -1 when it has no current item, and -1 cannot index kZoomItems.
        if (index < 0) return;
        const ZoomItem& item = kZoomItems[index];
        preview_->set_zoom(item.mode, item.percent);
        preview_->setFocus();
    });
    connect(previous_, &QPushButton::clicked, this, [this] {
        // This step is sent even at the first page; page_changed disables previous_ there, and
        // next_ at the last page.
        preview_->set_current_page(preview_->current_page() - 1);
        preview_->setFocus();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        preview_->set_current_page(preview_->current_page() + 1);
        preview_->setFocus();
    });
    // Every change the preview signals refreshes the page label and the enabled state of the
    // buttons.
    connect(preview_, &PagePreview::changed, this, &ReportWindow::page_changed);
    connect(print_, &QPushButton::clicked, this, &ReportWindow::print);
    connect(setup_, &QPushButton::clicked, this, [this] {
        // The dialog edits printer_ in place, and exec blocks until the dialog closes.
        QPageSetupDialog dialog(printer_.get(), this);
        dialog.exec();
    });
    connect(metafile_, &QPushButton::clicked, this, [this] { metafile_export(); });
    connect(jpeg_, &QPushButton::clicked, this, [this] {
        // A failed JPEG save shows its error text; a successful one shows nothing here.
        if (auto error = save_to_jpeg()) context_.messages.error(*error);
    });
    connect(email_, &QPushButton::clicked, this, [this] { send_email(email_address_->text()); });
    // Run once so that the label and the buttons match the preview before any document arrives.
    page_changed();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::page_changed() {
    // Print needs no printer queue: the print dialog always offers a PDF file.
    print_->setEnabled(preview_->page_count() > 0);
    const int current = preview_->current_page();
    // Page 0 means there is no page: the label shows the no-page text and both step buttons are
    // off.
    if (current == 0) {
        page_label_->setText(q(context_.workstation.texts->txt_no_page));
        previous_->setEnabled(false);
        next_->setEnabled(false);
        return;
    }
    // For example, current 2 of 5 pages, with an "of" text of "of", gives "2 of 5". snprintf cuts
    // any longer label to 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, ("%d " + context_.workstation.texts->txt_of + " %d").c_str(), current,
                  preview_->page_count());
    page_label_->setText(QString::fromUtf8(text));
    // repaint paints the label at once instead of scheduling an update.
    page_label_->repaint();
    previous_->setEnabled(current > 1);
    next_->setEnabled(current < preview_->page_count());
}

// Every caption, a blank one included, is appended to captions_, and the newest one becomes the
// window title.
void ReportWindow::set_caption(const std::string& caption) {
    captions_.push_back(caption);
    setWindowTitle(q(caption));
}

// When report_from_list is 0, the current consultation's report is composed while the
// creating-pages caption shows, and the caption is then cleared. If report_shown is true,
// run_batch then composes a batch in place of that document. In every case the title ends as the
// print preview text, and the Print and Metafile buttons take their texts.
void ReportWindow::do_show(std::shared_ptr<const Picture> photo, const std::string& manual_report) {
    workstation::Workstation& ws = context_.workstation;
    if (ws.report->report_from_list == 0) {
        batch_base_.clear();  // the document is this consultation's, named after it
        set_caption(ws.texts->txt_creating_pages);
        // The preview stays in the composing state for as long as compose_session_report runs, and
        // goes back to idle once the document is set.
        preview_->set_state(PreviewState::composing);
        preview_->set_document(
            workstation::compose_session_report(ws, std::move(photo), manual_report).document);
        preview_->set_state(PreviewState::idle);
        print_->setEnabled(preview_->page_count() > 0);
        preview_->setFocus();
        set_caption("");
    }
    if (workstation::report_shown(ws.report)) run_batch();
    set_caption(ws.texts->txt_print_preview);
    print_->setText(q(ws.texts->txt_print));
    metafile_->setText(q(ws.texts->txt_metafile_export));
}

// The photo and the manual report come from extras_ when it is set; otherwise the photo is null
// and the text is empty.
void ReportWindow::do_show() {
    auto [photo, manual_report] =
        extras_ ? extras_() : std::pair<std::shared_ptr<const Picture>, std::string>{};
    do_show(std::move(photo), manual_report);
}

void ReportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring the minimized window shows it again (a spontaneous show): the document it holds, a batch
    // included, stays. Only a show the program asks for composes.
    if (event->spontaneous()) return;
    // Grayscale and the zoom label are read again on every show the program asks for, so changed
    // settings apply from the next show.
    preview_->set_grayscale(context_.workstation.settings->grayscale == 1);
    zoom_label_->setText(q(context_.workstation.texts->txt_zoom));
    if (zoom_->currentIndex() < 0) zoom_->setCurrentIndex(kWholePage);
    // show_composed sets this flag so that the document the window already holds is kept.
    if (keep_document_on_show_) return;
    do_show();
}

// The flag is set only around show(), which covers just the show event that show() sends itself;
// the flag is cleared before raise().
void ReportWindow::show_composed() {
    keep_document_on_show_ = true;
    show();  // a show the program asks for sends its show event at once
    keep_document_on_show_ = false;
    raise();
}

// The kind is trend when print_from_patients is 1, and consultation otherwise. Both kinds are
// named after the current consultation and carry the report and patient IDs. A set batch_base_
// replaces the kind, the base and the report ID.
workstation::PageNaming ReportWindow::page_naming() const {
    const workstation::Workstation& ws = context_.workstation;
    workstation::PageNaming naming;
    naming.kind = ws.report->print_from_patients == 1 ? workstation::PageDocumentKind::trend
                                                      : workstation::PageDocumentKind::consultation;
    naming.reports_folder = ws.settings->reports_folder;
    naming.base = workstation::consultation_page_base(ws.core->store.current_consultation);
    // A batch document keeps its own base until the next composition, also after `report_from_list` was
    // cleared, so that its pages never take the name of the consultation in the store.
    naming.report_id = ws.settings->report_id;
    naming.patient_id = ws.session->patient_id;
    if (!batch_base_.empty()) {
        naming.kind = workstation::PageDocumentKind::batch;
        naming.base = batch_base_;
        naming.report_id = 0;  // a batch is many patients': no one patient's ID in its names
    }
    return naming;
}

void ReportWindow::run_batch() {
    workstation::Workstation& ws = context_.workstation;
    // The time is taken before composing, so the batch base names, to the second, the moment the
    // batch started.
    const platform::LocalDateTime started = context_.time.local_now();
    const patients::SearchCriteria criteria =
        batch_link_.criteria ? batch_link_.criteria() : patients::SearchCriteria{};
    set_caption(ws.texts->txt_creating_pages);
    preview_->set_state(PreviewState::composing);
    // The wait cursor is set only around compose_batch and is restored before any message box can
    // appear.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    workstation::BatchResult batch = workstation::compose_batch(ws, criteria, batch_link_.progress);
    QApplication::restoreOverrideCursor();
    batch_base_ = workstation::batch_page_base(started.year, started.month, started.day, started.hour,
                                               started.minute, started.second);
    preview_->set_document(std::move(batch.document.document));
    preview_->set_state(PreviewState::idle);
    // The report state is told that the batch is composed only after the preview holds the new
    // document.
    workstation::batch_composed(ws.report);
    print_->setEnabled(preview_->page_count() > 0);
    preview_->setFocus();
    set_caption("");
    // A batch error is reported after the document is shown, so the pages that were composed stay
    // in the preview.
    if (batch.error) context_.messages.error(*batch.error);
    const std::string left_out = patients::skipped_files_message(ws.texts->txt_files_left_out, batch.skipped);
    // An empty message means no file was left out, and then no warning appears.
    if (!left_out.empty()) context_.messages.warning(left_out);
}

// Exports the document's pages under page_naming's names; returns an error text, or nothing on
// success.
std::optional<std::string> ReportWindow::metafile_export() {
    return page_emf_export(document(), page_naming());
}

std::optional<std::string> ReportWindow::save_to_jpeg() {
    return page_jpeg_export(document(), page_naming());
}

EmailPagesOutcome ReportWindow::send_email(const QString& to_address) {
    const workstation::PageNaming naming = page_naming();
    // The naming is captured by value, so every page of one sending uses the same names. A page
    // whose name cannot be built maps to an empty path.
    const auto page_file = [naming](int page) {
        const patients::BuiltPath built = workstation::jpeg_page_path(naming, page);
        return built.ok() ? built.path : std::filesystem::path();
    };
    const auto write_page = [this, naming](int page,
                                           const std::filesystem::path& file) -> std::optional<std::string> {
        // The empty path is turned back into the name builder's error text, so send_email_pages
        // receives the reason.
        if (file.empty())
            return workstation::jpeg_page_path(naming, page).error;  // a name that cannot be built
        return save_preview_page_as_jpeg(document(), page, file);
    };
    // The page count is the size of the document's page list.
    return send_report_email(context_, to_address, static_cast<int>(document().pages.size()), page_file,
                             write_page);
}

}  // namespace spiro::report
