#pragma once
// What a simulated spirometer streams: a list of samples (raw counts, four to a report) and pauses (no
// report at all), built from rests at the baseline, flow-time curves in L/s, syringe strokes, raw counts
// and stretches of status reports. A script is plain data: the same script always gives the same reports.
//
// Flow is positive for expiration and negative for inspiration, as the sensor reads it (the program's BTPS
// correction comes on top).
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/simulator/sensor_calibration.h"

namespace spiro::device::simulator {

class SpirometerScript {
  public:
    struct Unit {
        enum class Type : std::uint8_t { sample, pause };
        Type type = Type::sample;
        bool status = false;  // the sample goes out in a status report
        std::uint16_t count = 0;
        std::int32_t pause_ms = 0;
    };

    explicit SpirometerScript(int sample_rate = 335, int baseline = 512,
                              const SensorCalibration& calibration = default_sensor_calibration());

    int sample_rate() const { return sample_rate_; }
    int baseline() const { return converter_.baseline(); }
    const std::vector<Unit>& units() const { return units_; }
    std::size_t sample_count() const;

    // Samples at the baseline for `duration`; `noise` adds a repeatable jitter of up to ± that many counts.
    SpirometerScript& rest(std::chrono::milliseconds duration, int noise = 0, std::uint32_t seed = 1);
    // The same, sent as status reports.
    SpirometerScript& status(std::chrono::milliseconds duration, int noise = 0, std::uint32_t seed = 1);
    // One flow value (L/s) per sample.
    SpirometerScript& flow(std::span<const double> flows);
    // The flow at each sample's time (seconds from the start of this piece) for `duration`.
    SpirometerScript& flow_curve(std::chrono::milliseconds duration,
                                 const std::function<double(double)>& flow_at);
    // A syringe pushed out and pulled back, each half a half-sine that moves `litres`.
    SpirometerScript& syringe_stroke(std::chrono::milliseconds duration, double litres = 3.0);
    // A forced expiration (peak flow `pef` L/s, decaying so that it blows out about `fvc` litres in six
    // seconds), a short hold, and a full inspiration that breathes in what the expiration breathed out.
    SpirometerScript& forced_manoeuvre(double fvc = 4.5, double pef = 9.0);
    // A slow vital capacity manoeuvre: `quiet_breaths` quiet breaths of `tidal` litres (each in over 1.5 s
    // and out over 2 s), a full slow inspiration of `inspired` litres over 4 s, then a full slow expiration
    // of `vital_capacity` litres over 10 s, each breath a half-sine of flow.
    SpirometerScript& slow_manoeuvre(double vital_capacity = 4.5, double inspired = 3.0, double tidal = 0.6,
                                     int quiet_breaths = 3);
    // Raw counts, clamped to 0..1023.
    SpirometerScript& counts(std::span<const int> counts);
    // No report at all for `duration`.
    SpirometerScript& pause(std::chrono::milliseconds duration);

  private:
    int samples_in(std::chrono::milliseconds duration) const;
    // A half-sine of flow over `duration` that moves `litres` (out when positive, in when negative).
    void half_sine_breath(std::chrono::milliseconds duration, double litres);
    void add_rest(std::chrono::milliseconds duration, int noise, std::uint32_t seed, bool status);
    void add_count(int count, bool status = false);

    int sample_rate_;
    FlowToCounts converter_;
    std::vector<Unit> units_;
};

}  // namespace spiro::device::simulator
