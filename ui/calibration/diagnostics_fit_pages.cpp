// The diagnostics window's fitting pages: the regression workbench (a grid of strokes, a formula, the fit
// and its row helpers, calvals.txt) and the calibration fit step by step with its matrices.
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "calibration/calibration_state.h"
#include "calibration/calvals_file.h"
#include "core/core_state.h"
#include "ui/calibration/diagnostics_controls.h"
#include "ui/calibration/diagnostics_window.h"
#include "workstation/diagnostics_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

using namespace diagnostics_controls;

// Builds the regression workbench page: the stroke grid across the top, the formula line, a row of
// buttons, and the fit results below, each spanning or sharing the grid's four columns.
QWidget* DiagnosticsWindow::build_workbench_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    bench_grid_ = grid("StringGrid2", WorkbenchGrid::kRows, WorkbenchGrid::kColumns);
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c) {
            set_cell(bench_grid_, r, c, QString());
            // Row 0 and column 0 act as headers. Their items are enabled but not editable or
            // selectable, and they are shaded like buttons.
            if (r == 0 || c == 0) {
                QTableWidgetItem* fixed = bench_grid_->item(r, c);
                fixed->setFlags(Qt::ItemIsEnabled);
                fixed->setBackground(palette().button());
            }
        }
    }
    layout->addWidget(bench_grid_, 0, 0, 1, 4);
    formula_edit_ = new QLineEdit(kDefaultWorkbenchFormula);
    formula_edit_->setObjectName("FormulaEdit");
    layout->addWidget(formula_edit_, 1, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](QPushButton* b) { buttons->addWidget(b); };
    auto* setup = new QPushButton;
    setup->setObjectName("SetupButton");
    // setup fills the bench model, and bench_to_grid then mirrors it into the grid and the formula
    // line.
    connect(setup, &QPushButton::clicked, this, [this] {
        bench_.setup();
        bench_to_grid();
    });
    add(setup);
    add(button("SpeedButton23", "", &DiagnosticsWindow::fit_clicked));
    add(button("CopyButton", "", &DiagnosticsWindow::copy_clicked));
    add(button("SpeedButton25", "", &DiagnosticsWindow::paste_clicked));
    add(button("SendToEcoefsButton", "send to ecoefs", &DiagnosticsWindow::send_to_ecoefs_clicked));
    auto* star = new QPushButton("*");
    star->setObjectName("StarButton");
    connect(star, &QPushButton::clicked, this, [this] {
        // The coefficient count is read at click time, so the current calibration setting is used.
        const int coef_count = context_.workstation.calibration->coef_count;
        row_helper([this, coef_count] { return bench_.scale_to_syringe(coef_count); });
    });
    add(star);
    auto* minus = new QPushButton("-");
    minus->setObjectName("MinusButton");
    connect(minus, &QPushButton::clicked, this,
            [this] { row_helper([this] { return bench_.subtract_syringe(); }); });
    add(minus);
    // Both buttons run the same add_columns helper; only their names and captions differ.
    for (const auto& [name, caption] :
         {std::pair{"AddColsButton", "add cols"}, std::pair{"EcoefButton", "/ecoef"}}) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this,
                [this] { row_helper([this] { return bench_.add_columns(); }); });
        add(b);
    }
    // Kept from the design; they do nothing.
    auto* ecalibrate = new QPushButton("ecalibrate");
    ecalibrate->setObjectName("EcalibrateButton");
    add(ecalibrate);
    auto* spare = new QPushButton;
    spare->setObjectName("SpareButton");
    add(spare);
    // Write and Read exchange calvals.txt through the calibration state in the core data folder.
    add(button("CalvalsWriteButton", "Write", &DiagnosticsWindow::calvals_write_clicked));
    add(button("CalvalsReadButton", "Read", &DiagnosticsWindow::calvals_read_clicked));
    layout->addLayout(buttons, 2, 0, 1, 4);

    result_memo_ = memo("ResultMemo");
    term_count_label_ = new QLabel;
    term_count_label_->setObjectName("TermCountLabel");
    correlation_label_ = new QLabel;
    correlation_label_->setObjectName("CorrelationLabel");
    coefficient_memo_ = memo("CoefficientMemo");
    term_memo_ = memo("TermMemo");
    layout->addWidget(result_memo_, 3, 0);
    auto* labels = new QVBoxLayout;
    labels->addWidget(term_count_label_);
    labels->addWidget(correlation_label_);
    labels->addStretch();
    layout->addLayout(labels, 3, 1);
    layout->addWidget(coefficient_memo_, 3, 2);
    layout->addWidget(term_memo_, 3, 3);
    return page;
}

QWidget* DiagnosticsWindow::build_fit_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    // The shapes follow the products of the fit. K is strokes × coefficients, so its transpose is
    // coefficients × strokes, KᵀK and its inverse are coefficients × coefficients, and V and the
    // solution are single columns.
    k_grid_ = grid("KGrid", kCalibrationStrokes, kStepCoefficients);
    v_grid_ = grid("VGrid", kCalibrationStrokes, 1);
    kt_grid_ = grid("KtGrid", kStepCoefficients, kCalibrationStrokes);
    ktk_grid_ = grid("KtKGrid", kStepCoefficients, kStepCoefficients);
    inverse_grid_ = grid("InverseGrid", kStepCoefficients, kStepCoefficients);
    m_grid_ = grid("MGrid", kStepCoefficients, kCalibrationStrokes);
    solution_grid_ = grid("SolutionGrid", kStepCoefficients, 1);
    layout->addWidget(k_grid_, 0, 0);
    layout->addWidget(v_grid_, 0, 1);
    layout->addWidget(kt_grid_, 0, 2);
    layout->addWidget(ktk_grid_, 1, 0);
    layout->addWidget(inverse_grid_, 1, 1);
    layout->addWidget(m_grid_, 1, 2);
    layout->addWidget(solution_grid_, 0, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(button("SpeedButton34", "setup values", &DiagnosticsWindow::setup_values_clicked));
    side->addWidget(button("SpeedButton35", "calc1", &DiagnosticsWindow::fit_step_clicked));
    side->addWidget(button("CalibrateButton", "Calibrate", &DiagnosticsWindow::calibrate_clicked));
    side->addWidget(button("NewEcalibrateButton", "", &DiagnosticsWindow::new_ecalibrate_clicked));
    side->addStretch();
    layout->addLayout(side, 1, 3);
    fit_memo_ = memo("FitMemo");
    calibrate_memo_ = memo("CalibrateMemo");
    layout->addWidget(fit_memo_, 0, 4);
    layout->addWidget(calibrate_memo_, 1, 4);
    return page;
}

// ---- Workbench ----

void DiagnosticsWindow::grid_to_bench() {
    // bench_.grid.at takes the column first and the row second. Every cell, the header row and
    // column included, is copied as UTF-8, and the formula goes with them.
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c)
            bench_.grid.at(c, r) = utf8_of(cell_text(bench_grid_, r, c));
    }
    bench_.formula = utf8_of(formula_edit_->text());
}

// This is the reverse of grid_to_bench: the same column-first indexing, and the formula line is
// overwritten too.
void DiagnosticsWindow::bench_to_grid() {
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c)
            set_cell(bench_grid_, r, c, text_of(bench_.grid.at(c, r)));
    }
    formula_edit_->setText(text_of(bench_.formula));
}

// The offending cell is made current, so the user sees where the fit or helper stopped, before the
// error box appears.
void DiagnosticsWindow::stop_at(const WorkbenchStop& stop) {
    bench_grid_->setCurrentCell(stop.row, stop.column);
    error_message(stop.message);
}

// The grid is read first, so unsaved edits count. A stop selects its cell and leaves every result
// as it was. The term count is shown even when the fit then reports an error. Only a full success
// rewrites the memos and the correlation, then the grid, since the fit may have changed cells.
void DiagnosticsWindow::fit_clicked() {
    grid_to_bench();
    const WorkbenchFitOutcome out = bench_.fit(*evaluator_);
    if (out.stop) {
        stop_at(*out.stop);
        return;
    }
    term_count_label_->setText(QString::number(out.term_count));
    if (out.error) {
        error_message(*out.error);
        return;
    }
    term_memo_->clear();
    add_lines(term_memo_, out.term_lines);
    result_memo_->setPlainText(text_of(out.result_formula));
    correlation_label_->setText(out.correlation ? text_of(core::format_general(*out.correlation))
                                                : QString());
    coefficient_memo_->clear();
    add_lines(coefficient_memo_, out.coefficient_lines);
    bench_to_grid();
}

void DiagnosticsWindow::copy_clicked() {
    // Nothing is copied without a selection, and only the first selected range is used.
    const QList<QTableWidgetSelectionRange> ranges = bench_grid_->selectedRanges();
    if (ranges.isEmpty()) return;
    grid_to_bench();
    const QTableWidgetSelectionRange& range = ranges.front();
    QApplication::clipboard()->setText(text_of(
        copy_cells(bench_.grid, range.leftColumn(), range.topRow(), range.rightColumn(), range.bottomRow())));
}

void DiagnosticsWindow::paste_clicked() {
    // The top-left corner of a selection takes precedence over the current cell. With neither, the
    // row or column is -1 and the paste is skipped.
    int row = bench_grid_->currentRow();
    int column = bench_grid_->currentColumn();
    const QList<QTableWidgetSelectionRange> ranges = bench_grid_->selectedRanges();
    if (!ranges.isEmpty()) {
        row = ranges.front().topRow();
        column = ranges.front().leftColumn();
    }
    if (row < 0 || column < 0) return;
    grid_to_bench();
    // The grid is synced into the bench before the paste and back into the grid after it, so both
    // agree.
    paste_cells(bench_.grid, column, row, utf8_of(QApplication::clipboard()->text()));
    bench_to_grid();
}

void DiagnosticsWindow::send_to_ecoefs_clicked() {
    bench_.send_to_ecoefs(context_.workstation.calibration);
}

// The grid goes into the bench before the helper runs. A stop selects its cell and leaves the grid
// unrefreshed; otherwise the grid is rewritten from the bench.
void DiagnosticsWindow::row_helper(const std::function<std::optional<WorkbenchStop>()>& helper) {
    grid_to_bench();
    if (const std::optional<WorkbenchStop> stop = helper()) {
        stop_at(*stop);
        return;
    }
    bench_to_grid();
}

void DiagnosticsWindow::calvals_write_clicked() {
    const workstation::Workstation& ws = context_.workstation;
    // Failures are shown as an error box; success shows nothing.
    if (std::optional<std::string> error = write_calibration_textfile(ws.core->data_folder, ws.calibration)) {
        error_message(*error);
    }
}

void DiagnosticsWindow::calvals_read_clicked() {
    workstation::Workstation& ws = context_.workstation;
    if (std::optional<std::string> error = read_calibration_textfile(ws.core->data_folder, ws.calibration)) {
        error_message(*error);
    }
}

// ---- Fit steps ----

void DiagnosticsWindow::setup_values_clicked() {
    workstation::Workstation& ws = context_.workstation;
    // A setup error stops here, and the matrices are not shown. On success, K and V reach their
    // grids only while diagnostics_shown_ is set.
    if (std::optional<std::string> error = steps_.setup(ws.core->data_folder, ws.calibration)) {
        error_message(*error);
        return;
    }
    if (diagnostics_shown_) {
        show_matrix(k_grid_, steps_.k());
        show_column(v_grid_, steps_.v());
    }
}

void DiagnosticsWindow::fit_step_clicked() {
    // Ignored until setup_values_clicked has succeeded.
    if (!steps_.set_up()) return;
    const FitSteps::StepOutcome out = steps_.fit_step(context_.workstation.calibration);
    // Memo lines are appended before the error check, so lines from a failed step are still shown.
    add_lines(fit_memo_, out.memo_lines);
    if (out.error) {
        error_message(*out.error);
        return;
    }
    show_fit_matrices();
    // The curve viewer shows the changed working set.
    if (hooks_.show_curve_viewer) hooks_.show_curve_viewer();
}

void DiagnosticsWindow::show_fit_matrices() {
    // The solution column is always shown. The other matrices are shown only while
    // diagnostics_shown_ is set.
    show_column(solution_grid_, steps_.solution());
    if (!diagnostics_shown_) return;
    show_matrix(k_grid_, steps_.k());
    show_column(v_grid_, steps_.v());
    show_matrix(kt_grid_, steps_.k_transposed());
    show_matrix(ktk_grid_, steps_.ktk());
    show_matrix(inverse_grid_, steps_.inverse());
    show_matrix(m_grid_, steps_.m());
}

void DiagnosticsWindow::calibrate_clicked() {
    const workstation::DiagnosticsCalibration result =
        workstation::run_diagnostics_calibration(context_.workstation);
    // Each message gets its own information box, in order. The memo lines are then appended to
    // CalibrateMemo.
    for (const std::string& message : result.messages) context_.messages.information(message);
    add_lines(calibrate_memo_, result.memo_lines);
}

void DiagnosticsWindow::new_ecalibrate_clicked() {
    // Only an error is shown; a successful fit gives no feedback here.
    if (const FitResult fit = new_ecalibrate(context_.workstation.calibration); fit.error)
        error_message(*fit.error);
}

}  // namespace spiro::calibration
