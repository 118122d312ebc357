#include "device/ui/weather_station_window.h"

namespace spiro::device {

// A parentless top-level window that keeps a reference to the context, which must outlive it.
WeatherStationWindow::WeatherStationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Reading Weather Station"));
}

}  // namespace spiro::device
