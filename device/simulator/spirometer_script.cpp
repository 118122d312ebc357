/*
 * Builds a spirometer script as an ordered list of units. Each helper turns a duration, a flow
 * curve or raw values into sample units at the script's sample rate, or appends a single pause
 * unit. Flows in L/s go through converter_ to raw counts, and every count passes through
 * add_count, which clamps it and appends it in order. The manoeuvre helpers are built from smaller
 * pieces; a forced manoeuvre, for instance, is a flow list, then a rest, then a second flow list.
 * The only randomness comes from the seeded generator in add_rest, so the same calls always give
 * the same units.
 */
#include "device/simulator/spirometer_script.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spiro::device::simulator {

// A rate of zero or less falls back to 335 samples per second, so samples_in and the curve times
// never divide by zero.
SpirometerScript::SpirometerScript(int sample_rate, int baseline, const SensorCalibration& calibration)
    : sample_rate_(sample_rate > 0 ? sample_rate : 335), converter_(calibration, baseline) {}

std::size_t SpirometerScript::sample_count() const {
    // Pause units are left out of this count.
    return static_cast<std::size_t>(std::count_if(
        units_.begin(), units_.end(), [](const Unit& u) { return u.type == Unit::Type::sample; }));
}

SpirometerScript& SpirometerScript::rest(std::chrono::milliseconds duration, int noise, std::uint32_t seed) {
    add_rest(duration, noise, seed, false);
    return *this;
}

SpirometerScript& SpirometerScript::status(std::chrono::milliseconds duration, int noise,
                                           std::uint32_t seed) {
    add_rest(duration, noise, seed, true);
    return *this;
}

SpirometerScript& SpirometerScript::flow(std::span<const double> flows) {
    for (const double f : flows) add_count(converter_.count_for(f));
    return *this;
}

SpirometerScript& SpirometerScript::flow_curve(std::chrono::milliseconds duration,
                                               const std::function<double(double)>& flow_at) {
    // Sample j is taken at t = j / rate seconds starting from 0, so the curve is never sampled at
    // the very end of the duration.
    const int n = samples_in(duration);
    for (int j = 0; j < n; ++j)
        add_count(converter_.count_for(flow_at(static_cast<double>(j) / sample_rate_)));
    return *this;
}

SpirometerScript& SpirometerScript::syringe_stroke(std::chrono::milliseconds duration, double litres) {
    // A half-sine of peak A over T seconds moves 2·A·T/π litres.
    const auto half = duration / 2;
    // duration / 2 halves whole milliseconds, so an odd duration loses one millisecond.
    const double seconds = std::chrono::duration<double>(half).count();
    if (seconds <= 0) return *this;
    // For 3 L over a 2000 ms stroke, T = 1 s and the peak is 3π/2 ≈ 4.71 L/s.
    const double peak = litres * std::numbers::pi / (2 * seconds);
    const auto half_sine = [peak, seconds](double t) {
        return peak * std::sin(std::numbers::pi * t / seconds);
    };
    flow_curve(half, half_sine);
    // The return half starts t again at 0 and negates the same curve, pulling back the volume that
    // was pushed out.
    flow_curve(half, [&half_sine](double t) { return -half_sine(t); });
    return *this;
}

SpirometerScript& SpirometerScript::forced_manoeuvre(double fvc, double pef) {
    // A non-positive fvc or pef adds nothing to the script.
    if (fvc <= 0 || pef <= 0) return *this;
    // Exponential decay from the peak: the integral of pef·e^(-pef/fvc·t) is fvc. A 50 ms rise leads in.
    const double rate = pef / fvc;
    // With fvc 4.5 and pef 9, the rate is 2 per second, and 6000 ms at 335 samples/s gives 2010
    // samples.
    const int expiration_samples = samples_in(std::chrono::milliseconds(6000));
    std::vector<double> expiration(static_cast<std::size_t>(expiration_samples));
    // The sum of the flows the counts stand for, as the volume integrates them sample by sample.
    double breathed_out = 0;
    for (int j = 0; j < expiration_samples; ++j) {
        const double t = static_cast<double>(j) / sample_rate_;
        // The rise scales the flow linearly, from 0 at t = 0 to full at 50 ms.
        const double rise = std::min(1.0, t / 0.05);
        const double f = rise * pef * std::exp(-rate * t);
        expiration[static_cast<std::size_t>(j)] = f;
        // The sum uses the flow that the rounded count stands for, not f itself, so the
        // inspiration cancels the volume the counts actually carry.
        breathed_out += converter_.flow_of(converter_.count_for(f));
    }
    flow(expiration);
    rest(std::chrono::milliseconds(500));
    // A full inspiration, a half-sine over 2.5 s, breathes in what the expiration breathed out (the rise and
    // the tail cut at six seconds make that less than `fvc`).
    const int inspiration_samples = samples_in(std::chrono::milliseconds(2500));
    std::vector<double> inspiration(static_cast<std::size_t>(inspiration_samples));
    double shape_sum = 0;
    for (int j = 0; j < inspiration_samples; ++j) {
        // 2500 ms at 335 samples/s is 837.5, which rounds to 838 samples. j starts at 0, so the
        // first inspiration sample carries zero flow.
        const double shape = std::sin(std::numbers::pi * j / inspiration_samples);
        inspiration[static_cast<std::size_t>(j)] = shape;
        shape_sum += shape;
    }
    // Dividing by the shape sum makes the inspiration's flows add up to breathed_out, so with the
    // same sample period the two volumes match.
    const double peak = shape_sum > 0 ? breathed_out / shape_sum : 0;
    for (double& f : inspiration) f *= -peak;
    flow(inspiration);
    return *this;
}

SpirometerScript& SpirometerScript::slow_manoeuvre(double vital_capacity, double inspired, double tidal,
                                                   int quiet_breaths) {
    using std::chrono::milliseconds;
    for (int breath = 0; breath < quiet_breaths; ++breath) {
        half_sine_breath(milliseconds(1500), -tidal);
        half_sine_breath(milliseconds(2000), tidal);
    }
    half_sine_breath(milliseconds(4000), -inspired);
    half_sine_breath(milliseconds(10000), vital_capacity);
    return *this;
}

void SpirometerScript::half_sine_breath(std::chrono::milliseconds duration, double litres) {
    // A half-sine of peak A over T seconds moves 2·A·T/π litres.
    const double seconds = std::chrono::duration<double>(duration).count();
    // A zero or negative duration, or zero litres, adds no samples.
    if (seconds <= 0 || litres == 0) return;
    const double peak = litres * std::numbers::pi / (2 * seconds);
    flow_curve(duration,
               [peak, seconds](double t) { return peak * std::sin(std::numbers::pi * t / seconds); });
}

SpirometerScript& SpirometerScript::counts(std::span<const int> counts) {
    for (const int c : counts) add_count(c);
    return *this;
}

SpirometerScript& SpirometerScript::pause(std::chrono::milliseconds duration) {
    // A zero or negative pause adds nothing.
    if (duration.count() <= 0) return *this;
    Unit unit;
    unit.type = Unit::Type::pause;
    unit.pause_ms = static_cast<std::int32_t>(duration.count());
    units_.push_back(unit);
    return *this;
}

int SpirometerScript::samples_in(std::chrono::milliseconds duration) const {
    // llround rounds halves away from zero, so 1500 ms at 335 samples/s is 502.5 and gives 503
    // samples.
    return static_cast<int>(std::llround(static_cast<double>(duration.count()) * sample_rate_ / 1000.0));
}

void SpirometerScript::add_rest(std::chrono::milliseconds duration, int noise, std::uint32_t seed,
                                bool status) {
    const int n = samples_in(duration);
    const int spread = std::max(0, noise);
    // The generator starts again from seed on every call, so two rests with the same seed repeat
    // the same jitter.
    std::uint32_t state = seed;
    for (int j = 0; j < n; ++j) {
        int offset = 0;
        if (spread > 0) {
            // A linear congruential generator: repeatable, and the same on every platform.
            state = state * 1664525u + 1013904223u;
            // The high bits of the state are reduced modulo 2·spread + 1 and then shifted down by
            // spread. Noise 3, for example, gives 0..6 minus 3, a jitter of −3..+3.
            offset = static_cast<int>((state >> 16) % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
        }
        add_count(baseline() + offset, status);
    }
}

void SpirometerScript::add_count(int count, bool status) {
    Unit unit;
    // The count is clamped to 0..kMaxCount before narrowing to 16 bits, so a negative or oversized
    // count cannot wrap.
    unit.count = static_cast<std::uint16_t>(std::clamp(count, 0, kMaxCount));
    unit.status = status;
    units_.push_back(unit);
}

}  // namespace spiro::device::simulator
