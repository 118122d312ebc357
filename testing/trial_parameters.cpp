#include "testing/trial_parameters.h"

#include <algorithm>
#include <cmath>

#include "core/store_units.h"
#include "testing/analysis_series.h"

namespace spiro::testing {

namespace {

// An inspiratory segment smaller than this reports neither FIVC nor PIF.
constexpr double kMinimumFivc = 0.2;  // L
// MVV counts only breaths longer than this many samples and larger than this volume.
constexpr std::int32_t kMvvMinimumSamples = 20;
constexpr double kMvvMinimumVolume = 0.01;  // L

// The segment `curve_number` of the test when it exists and its samples lie inside the recorded series.
core::curve* analysable_curve(core::test_record& test, int curve_number) {
    if (curve_number < 1 || curve_number > test.curve_count) return nullptr;
    core::curve& c = test.curve_at(curve_number);
    const std::int32_t n = readable_samples(test);
    if (c.start_index < 0 || c.end_index < c.start_index || c.end_index >= n) return nullptr;
    return &c;
}

void record_ends(const core::test_record& test, core::curve& c) {
    c.start_volume = volume_at(test, c.start_index);
    c.start_aux = flow_at(test, c.start_index);
    c.end_volume = volume_at(test, c.end_index);
    c.end_aux = flow_at(test, c.end_index);
}

// FEV over `seconds` from the segment start, in litres. A segment that ends before that time has
// breathed out its whole FVC by then; the volume there is never read past the segment's end.
double fev_from_start(const core::test_record& test, const core::curve& c, std::int32_t sample_rate,
                      int seconds) {
    const std::int32_t s = c.start_index;
    const std::int32_t at = s + seconds * sample_rate;
    if (c.end_index < at) return c.fvc;
    return std::min(core::litres_from_units(volume_at(test, at) - volume_at(test, s)), c.fvc);
}

void set_fev_ratios(core::curve& c) {
    if (c.fev6 > 0) c.fev1_fev6 = c.fev1 / c.fev6 * 100;
    if (c.fvc > 0) {
        c.fev1_fvc = c.fev1 / c.fvc * 100;
        c.fev6_fvc = c.fev6 / c.fvc * 100;
    }
}

// Mean flow in L/s, positive for expiration, over samples from..to inclusive; 0 when they coincide.
double mean_expiratory_flow(const core::test_record& test, std::int32_t from, std::int32_t to) {
    if (to == from) return 0;
    double sum = 0;
    for (std::int32_t i = from; i <= to; ++i) sum += flow_at(test, i);
    return core::litres_per_second_from_units(-sum) / (to - from + 1);
}

// FEF values, expiratory time and FEV1/FVC fraction of a segment that breathed out D = end - start volume
// units (D > 0).
void set_expiratory_flows(const core::test_record& test, core::curve& c, std::int32_t sample_rate) {
    const double d = c.end_volume - c.start_volume;
    if (!(d > 0)) return;
    const double thresholds[4] = {d / 4, d / 2, 3 * d / 4, 8.5 * d / 10};
    std::int32_t crossing[4] = {-1, -1, -1, -1};
    int next = 0;
    const std::int32_t s = c.start_index, e = c.end_index;
    c.exp_time = static_cast<double>(e - s + 1) / sample_rate;
    for (std::int32_t i = s; i <= e && next < 4; ++i) {
        const double breathed_out = volume_at(test, i) - c.start_volume;
        // One sample can pass several thresholds at once.
        while (next < 4 && breathed_out > thresholds[next]) crossing[next++] = i;
    }
    if (c.fvc > 0) c.fev1_fvc_ratio = c.fev1 / c.fvc;
    // With the end volume read from this series every threshold is passed by the last sample; volumes from
    // elsewhere that never reach them leave the flows as they were.
    if (next < 4) return;
    const auto [i25, i50, i75, i85] = crossing;
    c.fef25 = core::litres_per_second_from_units(-flow_at(test, i25));
    c.fef50 = core::litres_per_second_from_units(-flow_at(test, i50));
    c.fef75 = core::litres_per_second_from_units(-flow_at(test, i75));
    c.fef2575 = mean_expiratory_flow(test, i25, i75);
    c.fef7585 = mean_expiratory_flow(test, i75, i85);
}

void set_inspiratory_values(const core::test_record& test, core::curve& c, std::int32_t sample_rate) {
    const std::int32_t s = c.start_index, e = c.end_index;
    const double half_breathed_in = c.start_volume - c.fivc * (core::kVolumeUnitsPerLitre / 2);
    c.ins_time = static_cast<double>(e - s + 1) / sample_rate;
    // With no sample below the halfway level (FIVC cleared or negative) there is no FIF50.
    c.fif50 = 0;
    for (std::int32_t i = s; i <= e; ++i) {
        if (volume_at(test, i) < half_breathed_in) {
            c.fif50 = core::litres_per_second_from_units(flow_at(test, i));
            break;
        }
    }
}

}  // namespace

void extrapolate_graph(core::ses& session, int test_number, int curve_number) {
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    if (core::curve* c = analysable_curve(*test, curve_number)) record_ends(*test, *c);
}

void find_values(core::ses& session, int test_number, int curve_number) {
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    core::curve* found = analysable_curve(*test, curve_number);
    if (found == nullptr) return;
    core::curve& c = *found;
    const std::int32_t sample_rate = analysis_sample_rate(session);
    const bool expiratory = c.expiratory == 1;

    c.fivc = 0;
    c.pif = 0;
    if (expiratory) {
        c.fvc = core::litres_from_units(c.end_volume - c.start_volume);
        c.pef = core::litres_per_second_from_units(-c.peak);
    } else {
        c.fivc = core::litres_from_units(c.start_volume - c.end_volume);
        c.pif = core::litres_per_second_from_units(c.peak);
    }
    if (std::abs(c.fivc) < kMinimumFivc) {
        c.fivc = 0;
        c.pif = 0;
    }
    if (expiratory) {
        c.fev1 = fev_from_start(*test, c, sample_rate, 1);
        c.fev3 = fev_from_start(*test, c, sample_rate, 3);
        c.fev6 = fev_from_start(*test, c, sample_rate, 6);
        set_fev_ratios(c);
        set_expiratory_flows(*test, c, sample_rate);
    } else {
        set_inspiratory_values(*test, c, sample_rate);
    }
}

void find_mvv(core::ses& session, int test_number) {
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    const std::int32_t sample_rate = analysis_sample_rate(session);
    test->mvv = 0;
    double sum = 0;
    // Segments come in time order, but the end search can carry several of them to the same end: small
    // runs of negative noise flow at rest whose one-second window reaches into the next blow all end where
    // the blow ends. Each expired volume is counted once: a segment adds only what it breathes out after
    // the last counted end, and nothing when it ends there or before.
    std::int32_t counted_until = -1;
    for (std::int32_t k = 1; k <= test->curve_count; ++k) {
        core::curve* c = analysable_curve(*test, k);
        if (c == nullptr || c->expiratory != 1 || c->end_index - c->start_index <= kMvvMinimumSamples)
            continue;
        record_ends(*test, *c);
        if (c->end_index <= counted_until) continue;
        const double from_volume =
            c->start_index < counted_until ? volume_at(*test, counted_until) : c->start_volume;
        const double volume = core::litres_from_units(c->end_volume - from_volume);
        if (volume > kMvvMinimumVolume) {
            sum += volume;
            counted_until = c->end_index;
        }
    }
    if (test->n_samples > 0) test->mvv = 60 / (static_cast<double>(test->n_samples) / sample_rate) * sum;
}

}  // namespace spiro::testing
