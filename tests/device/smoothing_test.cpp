#include "device/smoothing.h"

#include <gtest/gtest.h>

#include <vector>

namespace spiro::device {
namespace {

// Feeds `count` samples 1, 2, 3, ... four per report and checks every smoothed value against the mean of
// the `window` samples ending at it (samples before the first count as 0: the ring starts empty).
void expect_window(std::int32_t rate, int window, int count) {
    SmoothingState s;
    s.smooth_len = smooth_len_for_rate(rate, s.smooth_len);
    std::vector<double> fed;
    for (int r = 0; r < count / 4; ++r) {
        std::array<std::int32_t, 4> samples{};
        for (int j = 0; j < 4; ++j) {
            samples[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(fed.size()) + 1 + j;
        }
        smooth_report(s, samples);
        for (int j = 0; j < 4; ++j) {
            fed.push_back(samples[static_cast<std::size_t>(j)]);
            const int last = static_cast<int>(fed.size()) - 1;
            double sum = 0;
            for (int i = last; i > last - window; --i) sum += i >= 0 ? fed[static_cast<std::size_t>(i)] : 0;
            ASSERT_DOUBLE_EQ(s.smoothed_now[static_cast<std::size_t>(j)], sum / window)
                << "rate " << rate << " sample " << last;
        }
    }
}

TEST(Smoothing, MeanSpansTwentySamplesAt335HzAndSixtyAt1000Hz) {
    expect_window(335, 20, 200);
    expect_window(1000, 60, 400);
}

TEST(Smoothing, RingLengthFollowsTheRateAndKeepsItForOtherRates) {
    EXPECT_EQ(smooth_len_for_rate(335, 64), 24);
    EXPECT_EQ(smooth_len_for_rate(1000, 24), 64);
    EXPECT_EQ(smooth_len_for_rate(500, 64), 64);
    EXPECT_EQ(smooth_len_for_rate(500, 24), 24);
}

TEST(Smoothing, FirstReportAfterStartGoesToPositionFour) {
    SmoothingState s;
    s.smooth_pos = 0;
    smooth_report(s, {7, 8, 9, 10});
    EXPECT_EQ(s.smooth_pos, 4);
    EXPECT_EQ(s.smooth_ring[4], 7);
    EXPECT_EQ(s.smooth_ring[7], 10);
    for (int r = 0; r < 5; ++r) smooth_report(s, {1, 1, 1, 1});
    EXPECT_EQ(s.smooth_pos, 0);  // 4, 8, 12, 16, 20, then past 23 back to 0
}

}  // namespace
}  // namespace spiro::device
