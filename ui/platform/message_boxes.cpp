#include "ui/platform/message_boxes.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <algorithm>
#include <vector>

#include "platform/cp1252.h"
#include "ui/platform/window_front.h"

namespace spiro::platform {

namespace {

QMessageBox::Icon icon_for(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttons_for(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Answer answer_for(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return Answer::Cancel;  // Escape or the window's close button
    }
}

// Remembers the program's windows in the order they were last activated, the latest first.
class ActivationHistory : public QObject {
  public:
    // One per application object: made with the application as its parent, it goes with it, and a later
    // application gets its own.
    static ActivationHistory& instance() {
        static QPointer<ActivationHistory> history;
        if (!history) {
            history = new ActivationHistory;
            history->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(history);
        }
        return *history;
    }

    QWidget* latest_shown() const {
        for (const QPointer<QWidget>& window : windows_) {
            if (window && window->isVisible()) return window;
        }
        return nullptr;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && qobject_cast<QMessageBox*>(widget) == nullptr) remember(widget);
        }
        return false;
    }

  private:
    static constexpr std::size_t kRemembered = 8;
    void remember(QWidget* window) {
        std::erase_if(windows_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
        windows_.insert(windows_.begin(), window);
        if (windows_.size() > kRemembered) windows_.resize(kRemembered);
    }
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace

QWidget* raising_window(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    if (QCoreApplication::instance() != nullptr) {
        if (QWidget* latest = ActivationHistory::instance().latest_shown()) return latest;
    }
    return fallback;
}

MessageBoxes::MessageBoxes() {
    if (QCoreApplication::instance() != nullptr) ActivationHistory::instance();  // watches from now on
}

Answer MessageBoxes::show(MessageKind kind, const std::string& text, Buttons buttons) {
    // The window the user was in, and its control with the keyboard: a window manager that hands the
    // keyboard back to no window when the box closes would leave the user unable to type on (to correct the
    // field the message is about) until a click.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QMessageBox box(icon_for(kind), QStringLiteral("Spirometer"),
                    QString::fromStdString(cp1252_to_utf8(text)), buttons_for(buttons),
                    raising_window(parent_.data()));
    // Raised from a window that does not stay on top (the main window's toolbar) while one that does is
    // shown (the patient window), the box stays on top as well: in front of it, not hidden beneath it.
    lend_stays_on_top(box);
    const int button = box.exec();
    if (active && active->isVisible() && QApplication::activeModalWidget() == nullptr) {
        active->activateWindow();
        if (focused && focused->window() == active && focused->isVisible()) focused->setFocus();
    }
    return answer_for(button);
}

}  // namespace spiro::platform
