#include "ui/platform/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace spiro::platform {

namespace {

constexpr int kFramedAfter = 300;  // ms after a showing by which the window manager has framed the window

// Fits its window at each showing and after a resize while shown. The fit after a showing is repeated once
// the event loop has run, because a window may size itself in its own show handler, and once more when the
// window manager has framed it (its frame is known then).
class ScreenFit : public QObject {
  public:
    ScreenFit(QWidget& window, std::function<QRect(const QWidget&)> available)
        : QObject(&window), window_(&window), available_(std::move(available)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            fit();
            QTimer::singleShot(0, this, [this] { fit(); });
            QTimer::singleShot(kFramedAfter, this, [this] { fit(); });
        } else if (event->type() == QEvent::Resize && window_->isVisible() && !fitting_) {
            fit();
        }
        return false;
    }

  private:
    void fit() {
        if (window_ == nullptr || !window_->isVisible()) return;
        fitting_ = true;
        fit_window_inside(*window_, available_ ? available_(*window_) : available_area_of(*window_));
        fitting_ = false;
    }

    QPointer<QWidget> window_;
    std::function<QRect(const QWidget&)> available_;
    bool fitting_ = false;
};

}  // namespace

QRect fitted_frame(const QRect& frame, const QRect& available) {
    if (!available.isValid()) return frame;
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int left = std::clamp(frame.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(frame.top(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

QRect frame_clear_of(const QRect& frame, const QRect& keep_free) {
    if (!frame.intersects(keep_free)) return frame;
    return frame.translated(0, keep_free.top() - (frame.top() + frame.height()));
}

QMargins frame_margins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (frame == inner) return kFrameAllowance;
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QRect window_frame(const QWidget& window) {
    return window.geometry().marginsAdded(frame_margins(window));
}

void fit_window_inside(QWidget& window, const QRect& available) {
    // A maximised or full-screen window is the window manager's to place.
    if (window.isMaximized() || window.isFullScreen()) return;
    const QMargins margins = frame_margins(window);
    const QRect frame = window.geometry().marginsAdded(margins);
    const QRect fitted = fitted_frame(frame, available);
    if (fitted == frame) return;
    const QRect inside = fitted.marginsRemoved(margins);
    if (inside.size() != window.size()) {
        // A fixed or minimum size larger than the room gives way: the window must be reachable whole.
        if (window.minimumSize() == window.maximumSize()) {
            window.setFixedSize(inside.size());
        } else {
            window.setMinimumSize(window.minimumSize().boundedTo(inside.size()));
        }
    }
    // The area inside the frame is placed, so that the window manager adds its frame around it (a position
    // of the frame itself is taken by some window managers as that of the area inside).
    window.setGeometry(inside);
}

QRect available_area_of(const QWidget& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void keep_inside_screen(QWidget& window, std::function<QRect(const QWidget&)> available) {
    window.installEventFilter(new ScreenFit(window, std::move(available)));
}

}  // namespace spiro::platform
