#pragma once
// Form38: a memo for diagnostic text, with the replay of the loaded consultation. Created once at start-up,
// shown and hidden, kept until the program ends.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "ui/calibration/reanalysis.h"
#include "ui/core/window_context.h"

namespace spiro::calibration {

class DiagnosticsMemoWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticsMemoWindow(core::WindowContext& context);

    QPlainTextEdit& memo() { return *memo_; }
    // What "Update" redraws after the replay (the main graph and the values window).
    void set_reanalysis_hooks(ReanalysisHooks hooks) { reanalysis_ = std::move(hooks); }
    const ReanalysisHooks& reanalysis_hooks() const { return reanalysis_; }
    // "Update": the loaded consultation read again as a calibration replay (no BTPS), as the
    // calibration-curve viewer's "Update" does.
    void update_clicked();

  private:
    core::WindowContext& context_;
    QPlainTextEdit* memo_;
    QPushButton* update_;
    ReanalysisHooks reanalysis_;
};

}  // namespace spiro::calibration
