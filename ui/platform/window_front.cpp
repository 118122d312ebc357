#include "ui/platform/window_front.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

namespace spiro::platform {

namespace {

// Set on a window that holds the stay-on-top hint only because it was lent (not by its design).
constexpr const char* kHintLent = "spiro_stays_on_top_lent";

bool hint_lent(const QWidget& window) {
    return window.property(kHintLent).toBool();
}

// Lends its window the hint at each showing. The show event comes before the window manager is asked to map
// the window, so the window opens in the layer it is to stay in.
class InFront : public QObject {
  public:
    explicit InFront(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) lend_stays_on_top(window_);
        return false;
    }

  private:
    QWidget& window_;
};

}  // namespace

bool stays_on_top(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget* shown_window_on_top(const QWidget* except) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || !stays_on_top(*window)) continue;
        // Menus and tool tips are not windows the user works in.
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        return window;
    }
    return nullptr;
}

void set_stays_on_top(QWidget& window, bool on_top) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on_top);
    if (flags == window.windowFlags()) return;
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle()) handle->setFlags(flags);
}

void lend_stays_on_top(QWidget& window) {
    if (stays_on_top(window) && !hint_lent(window)) return;  // its own hint
    const bool needed = shown_window_on_top(&window) != nullptr;
    set_stays_on_top(window, needed);
    window.setProperty(kHintLent, needed);
}

void keep_in_front(QWidget& window) {
    window.installEventFilter(new InFront(window));
}

void show_in_front(QWidget& window) {
    lend_stays_on_top(window);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace spiro::platform
