#pragma once
// The toolbar buttons that open other windows: Values (`SpeedButton6`), Vol/Time (`SpeedButton13`, shows
// and hides the volume-time composite window), Comment (`SpeedButton8`), Quality control (`SpeedButton12`)
// and Settings (`SpeedButton2`, also the Settings menu item). The toolbar's press handler passes every
// button here first.
#include <QWidget>
#include <functional>
#include <string_view>

namespace spiro::app {

// The window of a form variable ("Form10"), or nullptr.
using WindowLookup = std::function<QWidget*(std::string_view form)>;

// Runs the window button of an objectName. Returns false for a button that is not one of these.
bool press_window_button(std::string_view button, const WindowLookup& window);

}  // namespace spiro::app
