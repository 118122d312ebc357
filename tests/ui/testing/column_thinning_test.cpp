// The volume-time drawing thinned to a few points per pixel column draws the same pixels as the whole path:
// on the picture End draws (a long test at 1000 Hz, many samples a column) and on hand-made columns whose
// highest or lowest point lies in the middle of the column or at its end.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <random>

#include "support/window_test.h"
#include "testing/graph_geometry.h"
#include "ui/platform/surface.h"

namespace spiro::testing {
namespace {

// The path drawn in one pixel-wide lines on a black picture the size of the volume-time surface.
QImage drawn(const PenPath& path) {
    platform::Surface s;
    s.set_size(800, 520);
    s.set_brush(platform::BrushStyle::solid, 0x000000);
    s.fill_rect(0, 0, 800, 520);
    s.set_pen(platform::PenStyle::solid, 1, 0x00FFFF);
    for (const PenStep& p : path) {
        if (p.draw) {
            s.line_to(p.x, p.y);
        } else {
            s.move_to(p.x, p.y);
        }
    }
    return s.image().copy();
}

int differing_pixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < 520; ++y) {
        for (int x = 0; x < 800; ++x) n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
    return n;
}

// Surfaces paint through Qt: the window tests' application serves.
class ColumnThinning : public test::WindowTest {};

TEST_F(ColumnThinning, TheVolumeTimePictureOfALongTestIsTheSameFromFewerPoints) {
    // 60,000 samples at 1000 Hz: breathing with noise, a blow of 4 L from 20 s; volume x 30, flow x 15.
    core::tidal t;
    t.n_samples = 60000;
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    double litres = 0;
    for (int k = 0; k < t.n_samples; ++k) {
        const double seconds = k / 1000.0;
        double flow = 0.5 * std::sin(2 * M_PI * 0.25 * seconds) + jitter(noise);
        if (seconds >= 20 && seconds < 26) flow = 8 * std::exp(-(seconds - 20) / 0.8);
        litres += flow / 1000;
        t.vol_flow.push_back({litres * 30, -flow * 15});
    }
    t.samples.assign(static_cast<std::size_t>(t.n_samples), 512);
    const VolumeTimePicture picture = volume_time_picture(t, 0, 1000, true);
    for (const PenPath* path : {&picture.whole_test, &picture.expired_trace}) {
        const PenPath thinned = thin_to_columns(*path);
        // About 26 samples fall in a column (0.0389 pixels a sample): at most four points are kept of each.
        EXPECT_LT(thinned.size(), path->size() / 5);
        EXPECT_EQ(differing_pixels(drawn(*path), drawn(thinned)), 0);
    }
}

TEST_F(ColumnThinning, HighestAndLowestPointsAnywhereInAColumnAreKept) {
    // Columns of six points each, x 10..15, the extremes placed first, in the middle, last, and repeated.
    const int columns[][6] = {
        {100, 80, 120, 90, 95, 101},  // highest and lowest in the middle
        {60, 70, 65, 61, 62, 130},    // highest last
        {140, 139, 141, 20, 141, 140},
        {50, 50, 50, 50, 50, 50},     // flat
        {10, 200, 10, 200, 10, 150},  // extremes repeated
        {150, 149, 148, 147, 146, 145},
    };
    PenPath path{{false, 10, 100}};
    int x = 10;
    for (const auto& column : columns) {
        for (int y : column) path.push_back({true, x, y});
        ++x;
    }
    path.push_back({false, 30, 30});  // a move starts a run of its own
    for (int y : {40, 35, 45, 38}) path.push_back({true, 30, y});
    const PenPath thinned = thin_to_columns(path);
    EXPECT_LT(thinned.size(), path.size());
    EXPECT_EQ(thinned.front(), path.front());
    EXPECT_EQ(thinned.back(), path.back());
    EXPECT_EQ(differing_pixels(drawn(path), drawn(thinned)), 0);
}

}  // namespace
}  // namespace spiro::testing
