#pragma once
// Runs a handler once after a widget was first painted: from the event loop, once the paint that showed
// the widget has been handed to the screen. The shell makes the windows that must exist after the main
// window shows, and the start-up probe reads its clock there. The handlers given for one widget run in the
// order they were given.
#include <QWidget>
#include <functional>

namespace spiro::app {

void after_first_paint(QWidget& widget, std::function<void()> handler);

}  // namespace spiro::app
