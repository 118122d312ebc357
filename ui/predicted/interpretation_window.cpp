#include "ui/predicted/interpretation_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "predicted/predicted_state.h"
#include "testing/comment_request.h"
#include "ui/platform/qt_text.h"
#include "workstation/workstation.h"

namespace spiro::predicted {

namespace {

constexpr int kLabelTops[6] = {14, 31, 48, 65, 82, 102};
constexpr int kLabelLeft = 5, kLabelWidth = 488, kLabelHeight = 17;
// The design: a 498 x 228 client area, the group 121 high, the memo at y 123 and Close at y 202.
constexpr int kWidth = 498, kHeight = 228, kGroupHeight = 121, kMemoTop = 123, kCloseTop = 202;

}  // namespace

InterpretationWindow::InterpretationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(context) {
    setWindowTitle(QStringLiteral("Computer interpretation and Manual Report"));
    setFixedSize(498, 228);
    QFont arial(QStringLiteral("Arial"));
    setFont(arial);

    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("GroupBox1"));
    group_->setGeometry(0, 0, 498, 121);
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(group_);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setGeometry(kLabelLeft, kLabelTops[i], kLabelWidth, kLabelHeight);
        label->setWordWrap(true);  // a long line wraps inside the window instead of being cut at its edge
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        labels_[static_cast<std::size_t>(i)] = label;
    }

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("jvmemo1"));
    memo_->setGeometry(0, 123, 374, 104);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->installEventFilter(this);
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { limit_memo_lines(); });

    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("SpeedButton1"));
    close_->setText(QStringLiteral("Close"));
    QFont bold = arial;
    bold.setBold(true);
    close_->setFont(bold);
    close_->setGeometry(421, 202, 73, 22);
    // Closing copies the manual report (closeEvent).
    connect(close_, &QToolButton::clicked, this, [this] { close(); });
}

void InterpretationWindow::comment_button() {
    workstation::Workstation& ws = context_.workstation;
    for (QLabel* label : labels_) label->clear();
    const testing::CommentView view =
        testing::prepare_comment(ws.session, ws.core->store, ws.settings, ws.predicted, ws.texts);
    if (view.details_missing) {
        context_.messages.warning(ws.texts->txt_patient_details_not_entered);
        return;
    }
    if (view.show_lines) {
        for (std::size_t i = 0; i < labels_.size(); ++i)
            labels_[i]->setText(platform::shown_text(ws.predicted->interp_lines[i]));
    }
    lay_out_lines();
    if (view.refill_memo) copy_memo_in();
    memo_->setEnabled(view.memo_editable);
    close_->setText(platform::shown_text(ws.texts->txt_close));
    show();
    raise();
}

void InterpretationWindow::lay_out_lines() {
    // Each line keeps its design place while the lines above it take one row; every extra row a wrapped
    // line needs moves what follows down by that much.
    int shift = 0;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        QLabel* label = labels_[i];
        const int rows_height = label->text().isEmpty()
                                    ? kLabelHeight
                                    : std::max(kLabelHeight, label->heightForWidth(kLabelWidth));
        label->setGeometry(kLabelLeft, kLabelTops[i] + shift, kLabelWidth, rows_height);
        shift += rows_height - kLabelHeight;
    }
    group_->setGeometry(0, 0, kWidth, kGroupHeight + shift);
    memo_->move(0, kMemoTop + shift);
    close_->move(close_->x(), kCloseTop + shift);
    setFixedSize(kWidth, kHeight + shift);
}

void InterpretationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const core::UiTexts& texts = context_.workstation.texts;
    setWindowTitle(platform::shown_text(texts.txt_report));
    group_->setTitle(platform::shown_text(texts.txt_computer_interpretation));
    copy_memo_in();
}

void InterpretationWindow::closeEvent(QCloseEvent* event) {
    copy_manual_report();
    QWidget::closeEvent(event);
}

bool InterpretationWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every key released in the memo copies it whole into the patient window's memo.
    if (watched == memo_ && event->type() == QEvent::KeyRelease && patient_memo_.set_text) {
        patient_memo_.set_text(platform::stored_text(memo_->toPlainText()));
    }
    return QWidget::eventFilter(watched, event);
}

void InterpretationWindow::limit_memo_lines() {
    if (limiting_) return;
    limiting_ = true;
    // While the memo holds more than five lines its last line goes, so typed and pasted text alike keep the
    // first five.
    while (memo_->document()->blockCount() > kMemoLines) {
        QTextCursor cursor(memo_->document()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    limiting_ = false;
}

void InterpretationWindow::copy_memo_in() {
    if (patient_memo_.text) memo_->setPlainText(platform::shown_text(patient_memo_.text()));
}

void InterpretationWindow::copy_manual_report() {
    workstation::Workstation& ws = context_.workstation;
    if (ws.core->store.patient_selected != 1 || !patient_memo_.set_text) return;
    // The whole text, so that pasted lines the patient window's memo does not have yet are kept too.
    patient_memo_.set_text(platform::stored_text(memo_->toPlainText()));
    if (patient_memo_.mark_unsaved) patient_memo_.mark_unsaved();
}

}  // namespace spiro::predicted
