#pragma once
// Keeps the program's windows on the screen: a window opens inside the screen's available area
// (QScreen::availableGeometry: the screen less panels and docks), moved there and, where it is larger,
// shrunk to it. Remembered positions from a larger screen, fixed design positions and windows taller than a
// small screen (the report window) would otherwise open partly off the screen, where their buttons cannot be
// reached.
//
// One rule, applied when a window is shown (`keep_inside_screen` installs it once, whenever the window is
// created): each showing fits the window, and a window that grows while shown is fitted again.
#include <QMargins>
#include <QRect>
#include <functional>

class QWidget;

namespace spiro::platform {

// The room a window manager's frame takes around a window whose frame Qt does not know yet (before the
// window is on screen, or on a display without a window manager): a title bar above, thin borders elsewhere.
inline constexpr QMargins kFrameAllowance{4, 30, 4, 4};

// `frame` moved, and shrunk where it is wider or taller, so that it lies inside `available`.
QRect fitted_frame(const QRect& frame, const QRect& available);

// `frame` moved up, when it overlaps `keep_free`, so that it lies above it (the frame keeps its size; fitting
// it inside the screen comes after). A window opening over the toolbar so leaves its buttons reachable.
QRect frame_clear_of(const QRect& frame, const QRect& keep_free);

// The frame margins of a top-level window: the known ones once the window manager has framed it, else
// kFrameAllowance.
QMargins frame_margins(const QWidget& window);

// The frame rectangle of a top-level window: its geometry with frame_margins around it.
QRect window_frame(const QWidget& window);

// Moves and, where it must, shrinks `window` so that its frame lies inside `available`. A window of fixed
// size larger than the area takes the smaller size (what it shows must then scroll or scale itself).
void fit_window_inside(QWidget& window, const QRect& available);

// The available area of the screen that `window` is on, or of the primary screen.
QRect available_area_of(const QWidget& window);

// Fits `window` inside the available area each time it is shown and whenever it grows while shown.
// `available` gives the area (default: available_area_of); tests give a screen size of their own.
void keep_inside_screen(QWidget& window, std::function<QRect(const QWidget&)> available = {});

}  // namespace spiro::platform
