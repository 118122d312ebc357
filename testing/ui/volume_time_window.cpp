/*
 * Creates the volume-time composite window as a parentless top-level widget holding the window
 * context.
 */
#include "testing/ui/volume_time_window.h"

namespace spiro::testing {

VolumeTimeWindow::VolumeTimeWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Volume versus Time composite/MVV spirogram"));
}

}  // namespace spiro::testing
