/*
 * Builds the stay-on-top Quality Control text window and keeps its shown flag in the workstation
 * state in step with whether the window is visible. quality_button asks the workstation to toggle
 * the flag and shows or hides the window by the result. Each show refills the title and the
 * read-only memo from the text table. A non-spontaneous hide or a close reports the window hidden,
 * so the next button press shows it again.
 */
#include "ui/testing/quality_control_window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QVBoxLayout>

#include "core/ui_texts.h"
#include "testing/quality_control_text.h"
#include "ui/platform/qt_text.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"

namespace spiro::testing {

QualityControlWindow::QualityControlWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(context) {
    setWindowTitle(QStringLiteral("Quality Control"));
    resize(461, 496);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    memo_->setFont(font);
    memo_->setStyleSheet(QStringLiteral("background: white"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
}

void QualityControlWindow::quality_button() {
    // The toggle's result decides: true shows the window, false hides it.
    if (workstation::toggle_window_shown(context_.workstation, workstation::ToggledWindow::quality_control)) {
        show();
    } else {
        hide();
    }
}

// Title and lines are rebuilt on every show, so the texts shown follow the text table as it is at
// that moment.
void QualityControlWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(platform::shown_text(context_.workstation.texts->txt_quality_control));
    QStringList lines;
    for (const std::string& line : quality_control_lines(context_.workstation.texts))
        lines << platform::shown_text(line);
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

void QualityControlWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed or hidden by any means: the next press of the toolbar button shows the window again.
    if (!event->spontaneous())
        workstation::window_hidden(context_.workstation, workstation::ToggledWindow::quality_control);
}

// A close reports the window hidden before the base class handles the close.
void QualityControlWindow::closeEvent(QCloseEvent* event) {
    workstation::window_hidden(context_.workstation, workstation::ToggledWindow::quality_control);
    QWidget::closeEvent(event);
}

}  // namespace spiro::testing
