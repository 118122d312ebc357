#pragma once
// Keys and mouse clicks sent to a widget as the window system delivers them (press, then release), for the
// tests that drive a list as the user does.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace spiro::app {

// A key pressed and released on `widget`; `text` is what it types (empty for the arrows and the like). The
// events posted meanwhile are then delivered, as the event loop delivers them after a key.
inline void key_click(QWidget* widget, Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
    QApplication::sendPostedEvents();
}

// The left mouse button pressed and released at `at` in `widget`, the events posted after the press
// delivered before the release.
inline void mouse_click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendPostedEvents();
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace spiro::app
