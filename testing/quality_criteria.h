#pragma once
// The acceptability table of one trial on the volume-time composite: six values with their labels, whether
// each passes its limit, and the limit texts. The drawing shows a passing value in the trial's colour and a
// failing one in red.
#include <array>
#include <cstdint>
#include <string>

#include "core/consultation_store.h"
#include "core/ui_texts.h"

namespace spiro::testing {

// Below this age the forced expiratory time needs only 3 s instead of 6 s.
inline constexpr std::int32_t kAdultFetAge = 10;
// A last-second window of this many samples or fewer at 335 samples a second is too short to judge the end
// of the expiration; at other rates the count scales with the rate (985 samples at 1000 a second), so that
// the same time is judged.
inline constexpr double kShortEndWindow = 330;
inline constexpr std::int32_t kShortEndWindowRate = 335;

// The short-window count at `sample_rate` samples a second (0 or below counts as 335).
std::int32_t short_end_window(std::int32_t sample_rate);

struct QualityRow {
    const char* name = "";  // the trial field shown: fet, exp_time, bev_percent, bev, time_to_peak,
                            // end_volume_change
    std::string label;      // from the text table
    double value = 0;
    int decimals = 2;   // 2, or 4 for the end volume change
    bool shown = true;  // false: the value is not drawn (end volume change over too short a window)
    bool passes = true;
    std::string limit;  // green limit text; empty for the total time, which has no limit
};

// The six rows, in their order, for a trial of a patient aged `age` whole years recorded at `sample_rate`
// samples a second. Every limit compares decimal values (core/decimal_compare.h).
std::array<QualityRow, 6> quality_rows(const core::curve& trial, std::int32_t age, std::int32_t sample_rate,
                                       const core::UiTexts& texts);

}  // namespace spiro::testing
