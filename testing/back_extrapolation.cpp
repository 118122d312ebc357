#include "testing/back_extrapolation.h"

#include <algorithm>
#include <cmath>

#include "core/store_units.h"
#include "testing/analysis_series.h"

namespace spiro::testing {

namespace {

// The steepest rise is looked for over windows of at most this many samples.
constexpr std::int32_t kMaxWindow = 27;
// Degrees per radian as the report uses it to draw the slope line back: the line must be drawn with the
// same factor, so it is not 180/pi.
constexpr double kDegreesPerRadian = 57.295;

struct SteepestWindow {
    std::int32_t middle = 0;  // idx: the middle sample of the window
    double slope = 0;         // volume units per sample
};

// The first window (of L = min(peak - start, 27) samples, starting between the segment start and peak - L)
// whose volume rise is larger than every earlier one. None when no window rises at all.
bool find_steepest_window(const core::test_record& test, std::int32_t s, std::int32_t pk,
                          SteepestWindow& out) {
    const std::int32_t length = std::min(pk - s, kMaxWindow);
    double best = 0;
    std::int32_t best_start = -1;
    for (std::int32_t i = s; i <= pk - length; ++i) {
        const double rise = std::abs(volume_at(test, i + length) - volume_at(test, i));
        if (rise > best) {
            best = rise;
            best_start = i;
        }
    }
    if (best_start < 0) return false;
    out.middle = best_start + (length + 1) / 2;
    out.slope = best / length;
    return true;
}

// Time zero: the smallest sample a in s..idx at which the slope line through (idx, V(idx)) still lies
// above the start level V(s). Returns s - 1 when the line is nowhere above it.
std::int32_t find_time_zero(const core::test_record& test, std::int32_t s, const SteepestWindow& steepest) {
    const double rise_to_middle = volume_at(test, steepest.middle) - volume_at(test, s);
    std::int32_t time_zero = s - 1;
    for (std::int32_t a = steepest.middle; a >= s; --a) {
        if (rise_to_middle - (steepest.middle - a) * steepest.slope > 0) time_zero = a;
    }
    return time_zero;
}

// FEV over `seconds` from the reference point z, in litres. A segment that ends at or before that time has
// breathed out its whole FVC by then; nothing is read at or past the segment's end.
double fev_from(const core::test_record& test, const core::curve& c, std::int32_t z, std::int32_t sample_rate,
                int seconds) {
    const std::int32_t at = z + seconds * sample_rate;
    if (at >= c.end_index) return c.fvc;
    return std::min(core::litres_from_units(volume_at(test, at) - volume_at(test, z)), c.fvc);
}

}  // namespace

void back_extrapolate(core::ses& session, int test_number, int curve_number, ExtrapolationMode mode) {
    if (test_number < 1 || test_number > core::kMaxTests) return;
    core::test_record& test = session.test(test_number);
    if (curve_number < 1 || curve_number > test.curve_count) return;
    core::curve& c = test.curve_at(curve_number);
    const std::int32_t s = c.start_index, e = c.end_index, pk = c.peak_index;
    if (!(s < pk && pk < e) || s < 0 || e >= readable_samples(test)) return;

    SteepestWindow steepest;
    if (!find_steepest_window(test, s, pk, steepest)) return;
    const std::int32_t t0 = find_time_zero(test, s, steepest);
    if (t0 < s) return;
    const std::int32_t idx = steepest.middle;
    const std::int32_t sample_rate = analysis_sample_rate(session);
    const double start_level = volume_at(test, s);

    c.slope_x = t0 - s;
    c.slope_y = 0;
    c.slope_aux1 = idx - s;
    c.slope_aux2 = volume_at(test, idx) - start_level;
    const std::int32_t run = idx == t0 ? 1 : idx - t0;
    c.slope_angle = std::atan(((volume_at(test, idx) - start_level) - c.slope_y) / run) * kDegreesPerRadian;

    c.exp_time = static_cast<double>(e - s + 1) / sample_rate;
    // Counted from the middle of the steepest window, not from time zero.
    c.fet = static_cast<double>(e - idx + 1) / sample_rate;
    c.extrap_index = t0 - s;
    c.time_to_peak = static_cast<double>(pk - t0) / sample_rate;
    c.bev = core::litres_from_units(volume_at(test, t0) - start_level);
    if (c.fvc > 0) c.bev_percent = c.bev / c.fvc * 100;

    if (c.expiratory != 1) return;
    const std::int32_t z = mode == ExtrapolationMode::kOff ? s : t0;
    c.zero_index = z + sample_rate;
    c.fev1 = fev_from(test, c, z, sample_rate, 1);
    c.fev3 = fev_from(test, c, z, sample_rate, 3);
    c.fev6 = fev_from(test, c, z, sample_rate, 6);
    if (c.fev6 > 0) c.fev1_fev6 = c.fev1 / c.fev6 * 100;
    if (c.fvc > 0) {
        c.fev1_fvc = c.fev1 / c.fvc * 100;
        c.fev6_fvc = c.fev6 / c.fvc * 100;
    }
}

}  // namespace spiro::testing
