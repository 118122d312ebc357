#pragma once
// A probe of what the running program paints, on when $SPIROMETER_PROBE_PAINTS is set (to anything but
// empty or 0): every 10 seconds it writes to the standard error output how many paint events each widget
// took in that time and how many pixels they covered, the busiest first:
//
//   Paint probe: 10.0 s: paintbox1 (spiro::platform::SurfaceView) 310 paints, 41230 pixels; ...
//
// A running test should paint only the changed areas of the graphs, about once per display frame; a widget
// painted per frame that shows nothing new is waste. The main graph's frames copied straight into the window
// (platform::SurfaceView::set_frames_straight) are no paint events and are not counted; its other paints are.
#include <QObject>

namespace spiro::app {

// Installs the probe on the application when the variable asks for it; it lives as long as the application.
void install_paint_probe_if_wanted();

}  // namespace spiro::app
