/*
 * Builds the Values window: a fixed-size grid of the workstation's values table, an Excel button,
 * a legend, ranking and calibration labels, and a save dialog. Every show rebuilds the grid
 * through showEvent. values_button first lets the workstation handle the press, then either shows
 * the window or, if it is already visible, rebuilds it directly. The Excel button asks for a file
 * in the reports folder and hands it to export_to. export_to confirms an overwrite and writes from
 * the table_ kept by the last rebuild.
 */
#include "ui/testing/values_window.h"

#include <QHeaderView>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/values_export.h"
#include "platform/cp1252.h"
#include "ui/platform/qt_text.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {

constexpr int kValuesClientWidth = 731;
constexpr int kValuesClientHeight = 437;
constexpr int kColumnWidth = 40;
constexpr int kTitleColumnWidth = 60;  // set by the toolbar's Values button
constexpr int kRowHeight = 20;

QFont arial(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

ValuesWindow::ValuesWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(context) {
    setWindowTitle(QStringLiteral("Values"));
    setFixedSize(kValuesClientWidth, kValuesClientHeight);

    grid_ = new QTableWidget(kValuesRows, kValuesColumns, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setFont(arial(12));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->horizontalHeader()->setMinimumSectionSize(10);
    grid_->verticalHeader()->setMinimumSectionSize(10);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Narrow cells: the number texts are padded with blanks to line up, so nothing may be cut or elided.
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setWordWrap(false);
    grid_->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 1px; }"));
    // With 20-pixel rows the grid is 20 * kValuesRows + 4 pixels high, and the button and labels
    // below start 8 pixels lower, at bottom.
    grid_->setGeometry(0, 0, kValuesClientWidth, kRowHeight * kValuesRows + 4);

    const int bottom = kRowHeight * kValuesRows + 12;
    excel_ = new QToolButton(this);
    excel_->setObjectName(QStringLiteral("SpeedButton1"));
    excel_->setText(QStringLiteral("Excel"));
    excel_->setFont(arial(13, true));
    excel_->setStyleSheet(QStringLiteral("color: blue"));
    excel_->setGeometry(4, bottom, 73, 25);
    connect(excel_, &QToolButton::clicked, this, [this] { excel_clicked(); });

    legend_ = new QLabel(QString::fromLatin1(kBelowLlnLegend), this);
    legend_->setObjectName(QStringLiteral("Label1"));
    legend_->setGeometry(90, bottom + 4, 80, 17);
    ranking_ = new QLabel(this);
    ranking_->setObjectName(QStringLiteral("Label2"));
    ranking_->setGeometry(180, bottom + 4, 200, 17);
    calibration_ = new QLabel(this);
    calibration_->setObjectName(QStringLiteral("Label3"));
    calibration_->setGeometry(390, bottom + 4, 330, 17);

    save_dialog_ = new QFileDialog(this);
    save_dialog_->setObjectName(QStringLiteral("SaveDialog1"));
    save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
    save_dialog_->setDefaultSuffix(QStringLiteral("xls"));
    save_dialog_->setNameFilter(QStringLiteral("Excel SpreadSheet (*.xls)"));
    // The overwrite question is the program's own.
    save_dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
}

void ValuesWindow::values_button() {
    workstation::values_button_pressed(context_.workstation);
    // The title column widens to 60 pixels only here; until the first press it keeps the 40-pixel
    // default width.
    grid_->setColumnWidth(0, kTitleColumnWidth);
    // show() on a visible window sends no showEvent, so its table is rebuilt here and the window
    // is brought to the front; a hidden window is rebuilt by showEvent.
    if (isVisible()) {
        show_numbers();
        raise();
    } else {
        show();
    }
}

void ValuesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const core::UiTexts& texts = context_.workstation.texts;
    // The title and button texts come from the text table at every show, replacing the
    // constructor's defaults before the grid is filled.
    setWindowTitle(platform::shown_text(texts.txt_values));
    excel_->setToolTip(platform::shown_text(texts.txt_export_excel_spreadsheet));
    excel_->setText(platform::shown_text(texts.txt_excel));
    show_numbers();
}

void ValuesWindow::show_numbers() {
    table_ = workstation::values_table(context_.workstation);
    for (int r = 0; r < kValuesRows; ++r) {
        for (int c = 0; c < kValuesColumns; ++c) {
            auto* item = new QTableWidgetItem(platform::shown_text(table_.at(r, c)));
            // Row 0 and column 0 hold the titles and take the palette's button brush; the other
            // cells keep the default background.
            if (r == 0 || c == 0) item->setBackground(palette().button());
            grid_->setItem(r, c, item);
        }
    }
    ranking_->setText(platform::shown_text(table_.ranking));
    calibration_->setText(platform::shown_text(table_.calibration_note));
}

void ValuesWindow::excel_clicked() {
    save_dialog_->setDirectory(platform::shown_text(context_.workstation.settings->reports_folder));
    // A cancelled dialog or an empty selection writes nothing.
    if (save_dialog_->exec() != QDialog::Accepted) return;
    const QStringList chosen = save_dialog_->selectedFiles();
    if (chosen.isEmpty()) return;
    export_to(std::filesystem::path(chosen.front().toStdString()));
}

bool ValuesWindow::export_to(const std::filesystem::path& file) {
    workstation::Workstation& ws = context_.workstation;
    std::error_code ec;
    // If exists reports an error it returns false, so the write goes ahead without asking.
    if (std::filesystem::exists(file, ec)) {
        const std::string question =
            ws.texts->txt_file + ": " + platform::path_text(file) + ws.texts->txt_exists_overwrite;
        // A "no" answer returns false and leaves the existing file as it was.
        if (!context_.messages.ask_yes_no(platform::MessageKind::Warning, question)) return false;
    }
    // The spreadsheet is written from table_, the table the grid last showed, not from a freshly
    // computed one.
    const auto error =
        patients::export_values_xls(file, table_, ws.session, ws.core->store.test_type, ws.texts);
    // A returned error is shown as a message and counts as not written.
    if (error) {
        context_.messages.error(*error);
        return false;
    }
    return true;
}

}  // namespace spiro::testing
