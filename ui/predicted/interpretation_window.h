#pragma once
// Form6: the automatic interpretation lines and the manual report ("Report"), a stay-on-top window that the
// main window's Comment button fills and shows. The manual report belongs to the consultation and lives in
// the patient window's memo; this window keeps its own five-line memo in step with that one. Created once
// at start-up, shown and hidden, kept until the program ends.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "ui/core/window_context.h"

namespace spiro::predicted {

// The patient window's manual-report memo, as the patient window offers it. Texts are Windows-1252.
struct ManualReportMemo {
    std::function<std::string()> text;                 // the memo's whole text
    std::function<void(const std::string&)> set_text;  // replaces the memo's whole text
    std::function<void()> mark_unsaved;                // the patient window counts its data as unsaved
};

class InterpretationWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMemoLines = 5;

    explicit InterpretationWindow(core::WindowContext& context);

    // Connects the patient window's memo; until then nothing is copied either way.
    void set_manual_report_memo(ManualReportMemo memo) { patient_memo_ = std::move(memo); }
    const ManualReportMemo& manual_report_memo() const { return patient_memo_; }
    // Allow Post in the patient window: the manual report may be edited again.
    void enable_manual_report() { memo_->setEnabled(true); }

    // The main window's Comment button: clears the labels, warns when the patient's sex or height is not
    // entered, otherwise prepares the interpretation and shows the window.
    void comment_button();

    QLabel* line_label(int index) const { return labels_.at(static_cast<std::size_t>(index)); }
    QPlainTextEdit* memo() const { return memo_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Places the six lines one under the other, each wrapped inside the window's width; a line that takes
    // more than one row pushes the lines under it, the memo and the Close button down, and the window grows
    // by as much (it never gets smaller than its design size).
    void lay_out_lines();
    void limit_memo_lines();
    void copy_manual_report();
    void copy_memo_in();

    core::WindowContext& context_;
    ManualReportMemo patient_memo_;
    QGroupBox* group_ = nullptr;       // GroupBox1
    std::array<QLabel*, 6> labels_{};  // Label1 .. Label6
    QPlainTextEdit* memo_ = nullptr;   // jvmemo1
    QToolButton* close_ = nullptr;     // SpeedButton1
    bool limiting_ = false;
};

}  // namespace spiro::predicted
