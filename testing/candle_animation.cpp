/*
 * Drives ten flame frame counters held in LiveFeedbackState at indices 1..kCandles.
 * prepare_candles resets them, animate_candles advances each once per tick, and candle_copies
 * turns each counter into a strip offset and a back-buffer position.
 */
#include "testing/candle_animation.h"

#include <algorithm>

namespace spiro::testing {

void prepare_candles(device::LiveFeedbackState& c, const std::function<std::int32_t()>& random_frame) {
    c.candles_to_blow = 0;
    for (int j = 1; j <= device::kCandles; ++j) {
        const auto i = static_cast<std::size_t>(j);
        // The random value is clamped to 0..59, so any generator output starts the flame inside
        // its flicker range.
        c.candle_height[i] = std::clamp(random_frame(), 0, kFlickerTop - 1);
        c.candle_blown[i] = 0;
        c.candle_step[i] = 1;
        c.candle_dir[i] = 1;
    }
}

bool animate_candles(device::LiveFeedbackState& c, bool app_closing, bool candles_loaded) {
    if (app_closing || !candles_loaded) return false;
    for (int j = 1; j <= device::kCandles; ++j) {
        const auto i = static_cast<std::size_t>(j);
        std::int32_t& height = c.candle_height[i];
        std::int32_t& dir = c.candle_dir[i];
        // Above frame 115 the step falls back to 1.
        if (height > kSlowFromFrame) c.candle_step[i] = 1;
        height += dir == 1 ? c.candle_step[i] : -c.candle_step[i];
        if (c.candle_blown[i] == 0) {
            // An unblown flame bounces: after the move, reaching 0 or below turns it upward,
            // passing 60 turns it down. For example, 60 with step 1 becomes 61 and turns, so the
            // next tick gives 60.
            if (height <= 0) dir = -dir;
            if (height > kFlickerTop) dir = -dir;
            if (height < 0) height = 0;
        } else if (height > kCandleCap) {
            height = kCandleCap;
        }
    }
    return true;
}

std::array<CandleCopy, device::kCandles> candle_copies(const device::LiveFeedbackState& c) {
    std::array<CandleCopy, device::kCandles> copies{};
    for (int j = 1; j <= device::kCandles; ++j) {
        CandleCopy& copy = copies[static_cast<std::size_t>(j - 1)];
        // A frame number outside the strip (never set by the animation) shows its nearest frame.
        const std::int32_t frame = std::clamp(c.candle_height[static_cast<std::size_t>(j)], 0, kCandleCap);
        copy.source_x = kCandleFrameWidth * frame;
        // For example, candle 7 copies to x = 100 * (7 - 6) = 100 and y = 183, the second place of
        // the lower row.
        copy.x = kCandleFrameWidth * (j <= 5 ? j - 1 : j - 6);
        copy.y = j <= 5 ? 0 : kCandleFrameHeight;
    }
    return copies;
}

}  // namespace spiro::testing
