/*
 * Builds the weather-station window as a grid of six gauges with a caption above each, and shows
 * climate values on them. `add_gauge` gives every gauge two grid rows, the caption on the first
 * and the gauge on the second. The constructor then moves the two gauges of the lower row so that
 * each spans two columns. `show_values` copies one set of values onto all six gauges, and the
 * single temperature feeds both the thermometer and the segment gauge.
 */
#include "ui/device/weather_station_window.h"

#include <QGridLayout>
#include <QLabel>
#include <utility>

namespace spiro::device {
namespace {

// Gauge row `row` uses grid rows 2*row (caption) and 2*row + 1 (gauge). Gauge row 1 therefore
// lands on grid rows 2 and 3.
Gauge* add_gauge(QGridLayout* grid, int row, int column, const char* name, const char* caption,
                 Gauge::Look look, double minimum, double maximum, const char* unit, QWidget* parent) {
    auto* gauge = new Gauge(look, minimum, maximum, QString::fromUtf8(unit), parent);
    gauge->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row * 2, column);
    grid->addWidget(gauge, row * 2 + 1, column);
    return gauge;
}

}  // namespace

WeatherStationWindow::WeatherStationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Reading Weather Station"));
    auto* grid = new QGridLayout(this);
    using Look = Gauge::Look;
    // Ranges cover what a room in use can show, from sea level to high altitude.
    humidity_ = add_gauge(grid, 0, 0, "ILAngularGauge1", "Humidity", Look::dial, 0, 100, "%", this);
    pressure_mmhg_ = add_gauge(grid, 0, 1, "ILAngularGauge2", "Pressure", Look::dial, 500, 800, "mmHg", this);
    pressure_hpa_ = add_gauge(grid, 0, 2, "ILAngularGauge3", "Pressure", Look::dial, 650, 1070, "hPa", this);
    thermometer_ =
        add_gauge(grid, 0, 3, "ILThermometer1", "Temperature", Look::thermometer, -10, 50, "°C", this);
    altitude_ = add_gauge(grid, 1, 0, "ILLinearGauge1", "Altitude", Look::bar, -500, 4000, "m", this);
    segments_ = add_gauge(grid, 1, 2, "ILSegmentGauge1", "Temperature", Look::segments, 0, 50, "°C", this);
    // The altitude and segment gauges sit on grid row 3 and are re-added to span two columns (0–1
    // and 2–3). Their captions stay one column wide on grid row 2.
    for (auto [gauge, column] : {std::pair{altitude_, 0}, std::pair{segments_, 2}}) {
        grid->removeWidget(gauge);
        grid->addWidget(gauge, 3, column, 1, 2);
    }
}

void WeatherStationWindow::show_values(const GaugeValues& v) {
    humidity_->set_value(v.humidity);
    pressure_mmhg_->set_value(v.pressure_mmhg);
    pressure_hpa_->set_value(v.pressure_hpa);
    altitude_->set_value(v.altitude_m);
    thermometer_->set_value(v.temperature);
    // The thermometer and the segment gauge both show `temperature`.
    segments_->set_value(v.temperature);
}

}  // namespace spiro::device
