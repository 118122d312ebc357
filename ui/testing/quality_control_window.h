#pragma once
// Form9: the quality criteria ("Quality Control"), a stay-on-top text window that the toolbar's quality
// button shows and hides. Created once at start-up, shown and hidden, kept until the program ends.
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/core/window_context.h"

namespace spiro::testing {

class QualityControlWindow : public QWidget {
    Q_OBJECT
  public:
    explicit QualityControlWindow(core::WindowContext& context);

    // The toolbar's quality button: toggles `qc_window_shown` and shows or hides the window.
    void quality_button();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    core::WindowContext& context_;
    QPlainTextEdit* memo_ = nullptr;  // Memo1
};

}  // namespace spiro::testing
