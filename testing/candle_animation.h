#pragma once
// The candle incentive's animation: ten candles whose flames flicker through frames 0 to about 60 of the
// candle picture strip and, once blown, run on to frame 130 and stay there. The acquisition tick decides
// which candles are blown (device::feed_live_sample); this file moves the flames and says which frame of the
// strip each candle shows where.
#include <array>
#include <cstdint>
#include <functional>

#include "device/live_feedback.h"

namespace spiro::testing {

inline constexpr std::int32_t kCandleCap = 130;      // last frame of a blown candle
inline constexpr std::int32_t kFlickerTop = 60;      // a burning flame turns above this frame
inline constexpr std::int32_t kSlowFromFrame = 115;  // above this frame a flame moves one frame a tick
inline constexpr int kCandleFrameWidth = 100;
inline constexpr int kCandleFrameHeight = 183;
inline constexpr int kCandleStripWidth = kCandleFrameWidth * (kCandleCap + 1);  // frames 0..130
// The window's back buffer: two rows of five candles.
inline constexpr int kCandleBackWidth = 500;
inline constexpr int kCandleBackHeight = 366;

// `prepare_candles`: nothing blown, each flame at a random frame 0 to 59 (`random_frame` gives one),
// one frame a tick upwards.
void prepare_candles(device::LiveFeedbackState& candles, const std::function<std::int32_t()>& random_frame);

// One animation tick (`Timer3`): moves every flame. Returns false (and moves nothing) while the program
// closes or the picture is not loaded.
bool animate_candles(device::LiveFeedbackState& candles, bool app_closing, bool candles_loaded);

// Where each candle's frame goes in the back buffer: candles 1 to 5 in the top row, 6 to 10 below.
struct CandleCopy {
    int source_x = 0;  // left edge of the frame in the strip
    int x = 0, y = 0;  // top-left corner in the back buffer
};
std::array<CandleCopy, device::kCandles> candle_copies(const device::LiveFeedbackState& candles);

}  // namespace spiro::testing
