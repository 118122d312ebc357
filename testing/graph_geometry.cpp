/*
 * Turns a stored test record into pixel pen paths and colours for the main window's graphs,
 * without drawing anything. Each curve path first checks through stored_curve that the trial index
 * names a held curve, and an unknown index gives an empty path. It then reads volume_at and
 * flow_at over the trial's samples, clipped by last_readable, adds a graph or thumbnail origin and
 * converts with GraphScale. fill_volume_time_picture fills a reusable picture for the composite
 * surface, and thin_to_columns can then shrink its long paths per pixel column.
 */
#include "testing/graph_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/store_units.h"
#include "testing/analysis_series.h"

namespace spiro::testing {

namespace {

// The last sample index a path may read: the per-sample array bounds the trial's own indexes.
int last_readable(const core::test_record& t) {
    // For example, n_samples 1000 with 900 entries gives 899; an empty array gives -1, so a loop
    // from 0 to this bound runs no times.
    return std::min(t.n_samples, static_cast<std::int32_t>(t.vol_flow.size())) - 1;
}

const core::curve* stored_curve(const core::test_record& t, int curve_index) {
    // Slot 0 is never returned, and curve_count and the vector size are checked separately, so a
    // count larger than the vector cannot index past it.
    if (curve_index < 1 || curve_index > t.curve_count || curve_index >= static_cast<int>(t.curves.size())) {
        return nullptr;
    }
    return &t.curves[static_cast<std::size_t>(curve_index)];
}

// Halves to even, as the current rounding mode does by default.
int round_even(double v) {
    // Under the default mode 2.5 gives 2 and 3.5 gives 4; the cast then takes an already integral
    // value.
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

GraphScale graph_scale_for(int width, int height) {
    // Pixels per window unit: a 1576 x 910 paint box gives 2.0 on both axes; a width of 0 gives 0,
    // and every x then converts to pixel 0.
    return {static_cast<double>(width) / kGraphUnitsWide, static_cast<double>(height) / kGraphUnitsHigh};
}

SchemeColours scheme_colours(bool light) {
    if (light) {
        return {0xF5F5F5, 0xC0C0C0, 0x5C5C5C, 0x010101, 0x000000, 0x010101,
                0xC0C0C0, 0x0000FF, 0xFF00FF, 0x808080, 0x000000, 0x000000};
    }
    return {0x010101, 0x202020, 0xFAF5F0, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0,
            0x404040, 0x00FFFF, 0xFF00FF, 0xC0C0C0, 0xC0C0C0, 0xFFFFFF};
}

std::uint32_t test_colour(bool light, bool post) {
    const SchemeColours c = scheme_colours(light);
    return post ? c.post : c.pre;
}

PanelOrigin thumbnail_origin(int test_number) {
    // Tests 1 to 5 fill the first column at x 602 and tests 6 to 10 the second at 695; y is 45.4 x
    // k, truncated after adding 0.5, so test 1 gives 45 and test 7 (row 1, k 3) gives 136.
    const int row = (test_number - 1) % 5;  // 0..4 in its column
    const int k = 2 * row + 1;              // the row's middle line
    return {test_number <= 5 ? 602 : 695, static_cast<int>(kPanelRowStep * k + 0.5)};
}

PenPath stored_curve_path(const core::test_record& t, int test_number, int curve_index, GraphSide side,
                          CurveTarget target, const GraphScale& s) {
    PenPath path;
    const core::curve* c = stored_curve(t, curve_index);
    // A missing trial gives an empty path, which callers can draw as nothing.
    if (c == nullptr) return path;

    const bool graph = target == CurveTarget::graph;
    int x0 = 0;
    int y0 = 0;
    if (graph) {
        // The right graph's origin is 300 units in; both graphs share the zero-flow line.
        x0 = side == GraphSide::right ? 300 : 1;
        y0 = kZeroFlowY;
    } else {
        const PanelOrigin o = thumbnail_origin(test_number);
        x0 = o.x;
        y0 = o.y;
    }
    const double d = graph ? 1 : 4;  // thumbnails are drawn at quarter scale
    const double S = c->start_volume;
    const double E = c->end_volume;
    // A peak of exactly 0 is neither kind: no opening move and no closing line, so the path begins
    // with a line from wherever the pen stands.
    const bool expiratory = c->peak < 0;
    const bool inspiratory = c->peak > 0;

    // An inspiratory trial ends at the origin, so it starts (S - E) / d to the right of it. Each point is
    // converted as one coordinate, so a curve that returns to its origin ends on the origin's pixel.
    const double ox = inspiratory ? x0 + (S - E) / d : x0;
    if (expiratory || inspiratory) path.push_back({false, s.px(ox), s.py(y0)});

    const int first = std::max(c->start_index, 0);
    // The trial's indexes are clamped to the readable samples, so a damaged record cannot read
    // outside the array.
    const int last = std::min(c->end_index, last_readable(t));
    const bool fev1_mark = expiratory && graph && side == GraphSide::left;
    for (int k = first; k <= last; ++k) {
        const double dx = (volume_at(t, k) - S) / d;
        double dy = flow_at(t, k) / d;
        // Expiration is negative flow, so in a graph positive samples of an expiratory trial are
        // flattened onto the zero line; thumbnails keep them.
        if (expiratory && graph && dy > 0) dy = 0;
        const int x = s.px(ox + dx);
        const int y = s.py(y0 + dy);
        if (fev1_mark && k == c->zero_index) {
            // A short vertical mark from just below the curve down to the zero line, then back.
            const PenStep previous = path.empty() ? PenStep{false, x, y} : path.back();
            path.push_back({false, x, s.py(y0 + dy + 3)});
            path.push_back({true, x, s.py(y0)});
            path.push_back({false, previous.x, previous.y});
        }
        path.push_back({true, x, y});
    }
    // The closing line runs back to the zero line at E - S from the start; for an inspiratory
    // trial that is exactly x0.
    if (graph && (expiratory || inspiratory)) path.push_back({true, s.px(ox + (E - S)), s.py(y0)});
    return path;
}

PenPath selected_curve_path(const core::test_record& t, int curve_index, const GraphScale& s) {
    PenPath path;
    const core::curve* c = stored_curve(t, curve_index);
    if (c == nullptr) return path;
    const int last = std::min(c->end_index - 1, last_readable(t));
    // A start outside the readable samples gives an empty path; an end before the start leaves
    // only the opening move.
    if (c->start_index < 0 || c->start_index > last_readable(t)) return path;

    // Only the first point is capped at 100 units; later points are filtered by the 300 test below
    // instead.
    const double v = std::min(volume_at(t, c->start_index), 100.0);
    const double f = flow_at(t, c->start_index);
    path.push_back({false, s.px(150 + v), s.py(kZeroFlowY + f)});
    for (int k = c->start_index + 1; k <= last; ++k) {
        const double vk = volume_at(t, k);
        // The volume is rounded half up before the test: 149.6 becomes 150 and is skipped, while
        // 149.4 becomes 149 and is drawn at 299.
        if (static_cast<int>(vk + 0.5) + 150 >= 300) continue;  // right of the left graph
        path.push_back({true, s.px(150 + vk), s.py(kZeroFlowY + flow_at(t, k))});
    }
    return path;
}

PenPath predicted_outline_path(double pef, double fvc, double fef25, double fef50, double fef75,
                               const GraphScale& s) {
    PenPath path;
    if (pef <= 0) return path;
    const auto point = [&](bool draw, double x, double y) {
        // Rounding twice can differ from rounding once: x 10.5 gives 10, and at scale 1.25 that
        // gives 12.5, which rounds to 12.
        path.push_back({draw, round_even(round_even(x) * s.x), round_even(round_even(y) * s.y)});
    };
    const double volume_units = core::units_from_litres(fvc);
    point(false, 1, kZeroFlowY);
    // Flows are subtracted because expiration runs upwards; the peak sits at 14 % of FVC along x.
    point(true, volume_units * 0.14, kZeroFlowY - core::units_from_litres_per_second(pef));
    if (fef25 > 0) point(true, volume_units * 0.25, kZeroFlowY - core::units_from_litres_per_second(fef25));
    if (fef50 > 0) point(true, volume_units * 0.5, kZeroFlowY - core::units_from_litres_per_second(fef50));
    if (fef75 > 0) point(true, volume_units * 0.75, kZeroFlowY - core::units_from_litres_per_second(fef75));
    // The outline always closes on the zero line at the full FVC.
    point(true, volume_units, kZeroFlowY);
    return path;
}

VolumeTimePicture volume_time_picture(const core::test_record& t, int curve_index, std::int32_t sample_rate,
                                      bool test_running) {
    VolumeTimePicture p;
    fill_volume_time_picture(t, curve_index, sample_rate, test_running, p);
    return p;
}

void fill_volume_time_picture(const core::test_record& t, int curve_index, std::int32_t sample_rate,
                              bool test_running, VolumeTimePicture& p) {
    // Clearing keeps each list's capacity, which is what lets a reused picture stop allocating.
    p.whole_test.clear();
    p.trial_box.reset();
    p.expired_trace.clear();
    p.volume_lines.clear();
    p.flow_lines.clear();
    p.time_lines.clear();
    // The last eight samples are left out, as the end of a recording may hold a partial report.
    const int n = std::min(t.n_samples - 8, last_readable(t));

    // The lists stop five samples before n: with n_samples 1000 and a full array, n is 992 and k
    // runs 0..987. Values are relative to sample 0, and flow is negated so expiration reads
    // positive; a time with no entry in samples reads 0.
    if (!test_running && n >= 0) {
        const double v0 = volume_at(t, 0);
        const double f0 = flow_at(t, 0);
        for (int k = 0; k <= n - 5; ++k) {
            p.volume_lines.push_back(core::format_general(core::litres_from_units(volume_at(t, k) - v0)));
            p.flow_lines.push_back(
                core::format_general(core::litres_per_second_from_units(-(flow_at(t, k) - f0))));
            const auto sample = static_cast<std::size_t>(k);
            p.time_lines.push_back(std::to_string(sample < t.samples.size() ? t.samples[sample] : 0));
        }
    }

    constexpr int kFirst = 480;  // the baseline phase is not drawn
    // With 480 drawable samples or fewer, the picture keeps only the value lists; the trace, the
    // box and the expired trace stay empty.
    if (n < kFirst) return;
    p.whole_test.reserve(static_cast<std::size_t>(n - kFirst + 1));
    p.expired_trace.reserve(static_cast<std::size_t>(n - kFirst + 2));
    double vmin = volume_at(t, kFirst);
    // The lowest volume sets y = 500, so the trace rises from there: 30 units above it is 30 / 1.5
    // x 1.37 = 27.4, rounded to 27, at y 473.
    for (int k = kFirst; k <= n; ++k) vmin = std::min(vmin, volume_at(t, k));

    const core::curve* c = stored_curve(t, curve_index);
    // About 0.039 px per sample from x 25: sample 1480 gives 1000 x 0.0389 = 38.9, truncated to
    // 38, at x 63.
    const auto x_of = [](int k) { return static_cast<int>((k - kFirst) * 0.0315 * 1.235) + 25; };
    int ytop = 1000;
    bool reached = false, after_done = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int k = kFirst; k <= n; ++k) {
        const int x = x_of(k);
        const int y = 500 - static_cast<int>((volume_at(t, k) - vmin) / 1.5 * 1.37 + 0.5);  // 27.4 px per L
        // ytop is the highest point drawn so far, and the box's top corner takes it.
        ytop = std::min(ytop, y);
        p.whole_test.push_back({k != kFirst, x, y});
        if (c == nullptr) continue;
        const bool inside = k >= c->start_index && k <= c->end_index;
        if (inside && !reached) {
            reached = true;
            x1 = x;
            y1 = y;
        }
        // x2 follows each sample inside the trial and then the first sample after its end;
        // after_done stops it there.
        if (inside || (reached && !after_done && k > c->end_index)) {
            if (!inside) after_done = true;
            x2 = x;
            y2 = ytop;
        }
    }
    // The box is set only when a drawn sample fell inside the trial; a trial that starts before
    // 480 but reaches it is boxed from 480 on.
    if (reached) p.trial_box = std::array<int, 4>{x1, y1, x2, y2};

    // A rate of 0 counts as 335 Hz, as in test_times.
    const double rate = sample_rate == 0 ? 335 : sample_rate;
    double acc = 0;
    p.expired_trace.push_back({false, 25, 500});
    for (int k = kFirst; k <= n; ++k) {
        const double f = flow_at(t, k);
        // Only samples with flow of 0 or below add to the sum, so inspiration leaves it unchanged
        // and acc never rises above 0.
        if (f <= 0) acc += f;
        p.expired_trace.push_back(
            {true, x_of(k), static_cast<int>(core::litres_per_second_from_units(acc / rate) * 1.37) + 500});
    }
}

PenPath thin_to_columns(const PenPath& path) {
    PenPath thinned;
    // The reservation is capped at 4096 steps, so a huge path does not reserve its full size up
    // front.
    thinned.reserve(std::min<std::size_t>(path.size(), 4096));
    thin_to_columns(path, thinned);
    return thinned;
}

void thin_to_columns(const PenPath& path, PenPath& thinned) {
    thinned.clear();
    std::size_t i = 0;
    while (i < path.size()) {
        // A run: line steps in the column of step i (a move starts a run of its own).
        std::size_t end = i + 1;
        // A move, or a line into a new column, ends the run; a move is always a run of one.
        if (path[i].draw) {
            while (end < path.size() && path[end].draw && path[end].x == path[i].x) ++end;
        }
        // Runs of four steps or fewer are copied whole, since thinning would save nothing.
        if (end - i <= 4) {
            thinned.insert(thinned.end(), path.begin() + static_cast<std::ptrdiff_t>(i),
                           path.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            std::size_t lowest = i, highest = i;
            for (std::size_t k = i + 1; k < end; ++k) {
                // Strict comparisons keep the first of equal extremes, so ties do not move the
                // kept points.
                if (path[k].y < path[lowest].y) lowest = k;
                if (path[k].y > path[highest].y) highest = k;
            }
            // For a run of 10 with the lowest at i + 3 and the highest at i + 7, this keeps i, i +
            // 3, i + 7 and i + 9.
            std::size_t kept[4] = {i, std::min(lowest, highest), std::max(lowest, highest), end - 1};
            std::size_t previous = path.size();
            for (std::size_t k : kept) {
                // The kept indexes are ascending, so equal ones are adjacent; skipping repeats
                // avoids doubled steps when the first or last step is itself an extreme.
                if (k != previous) thinned.push_back(path[k]);
                previous = k;
            }
        }
        i = end;
    }
}

}  // namespace spiro::testing
