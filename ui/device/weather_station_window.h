#pragma once
// Form41, "Reading Weather Station": six gauges of the climate values, set by the climate display timer
// while the window is visible. Created once at start-up, shown and hidden, kept until the program ends.
#include <QWidget>

#include "device/climate_display.h"
#include "ui/core/window_context.h"
#include "ui/device/gauge.h"

namespace spiro::device {

class WeatherStationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit WeatherStationWindow(core::WindowContext& context);

    // Sets every gauge; each keeps the value within its range.
    void show_values(const GaugeValues& values);

    Gauge* humidity() const { return humidity_; }
    Gauge* pressure_mmhg() const { return pressure_mmhg_; }
    Gauge* pressure_hpa() const { return pressure_hpa_; }
    Gauge* altitude() const { return altitude_; }
    Gauge* thermometer() const { return thermometer_; }
    Gauge* temperature_segments() const { return segments_; }

  private:
    core::WindowContext& context_;
    Gauge* humidity_;
    Gauge* pressure_mmhg_;
    Gauge* pressure_hpa_;
    Gauge* altitude_;
    Gauge* thermometer_;
    Gauge* segments_;
};

}  // namespace spiro::device
