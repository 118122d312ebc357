/*
 * Builds the six acceptability rows of one trial, pairing each trial field with its label, decimal
 * count, visibility, pass result and limit text. The trial's end window, compared with
 * short_end_window, decides both whether the end volume change is drawn and whether its label gets
 * the under-one-second mark.
 */
#include "testing/quality_criteria.h"

#include <cmath>

#include "core/decimal_compare.h"

namespace spiro::testing {

std::int32_t short_end_window(std::int32_t sample_rate) {
    const std::int32_t rate = sample_rate > 0 ? sample_rate : kShortEndWindowRate;
    // At 1000 samples a second, 330 × 1000 / 335 ≈ 985.07, which rounds to 985; at 335 a second
    // the count stays 330.
    return static_cast<std::int32_t>(std::lround(kShortEndWindow * rate / kShortEndWindowRate));
}

std::array<QualityRow, 6> quality_rows(const core::curve& c, std::int32_t age, std::int32_t sample_rate,
                                       const core::UiTexts& texts) {
    using core::decimal_greater;
    using core::decimal_less;
    const bool adult_limit = age >= kAdultFetAge;
    // The window must exceed the count strictly, so a window of exactly that many samples counts
    // as too short.
    const bool window_long_enough = c.end_window > short_end_window(sample_rate);
    const std::string decay_label = texts.txt_decay_dv_dt + (window_long_enough ? "" : " (<1s)");
    return {{
        {"fet", texts.txt_fet100_pct, c.fet, 2, true,
         adult_limit ? decimal_greater(c.fet, 6) : decimal_greater(c.fet, 3),
         adult_limit ? ">6.00" : ">3.00"},
        {"exp_time", texts.txt_total_t_s, c.exp_time, 2, true, true, ""},
        {"bev_percent", texts.txt_extrap_v_pct, c.bev_percent, 2, true, decimal_less(c.bev_percent, 5),
         "<5.00"},
        {"bev", texts.txt_extrap_v_l, c.bev, 2, true, decimal_less(c.bev, 0.15), "<0.15"},
        {"time_to_peak", texts.txt_peak_t_s, c.time_to_peak, 2, true, decimal_less(c.time_to_peak, 0.12),
         "<0.12"},
        {"end_volume_change", decay_label, c.end_volume_change, 4, window_long_enough,
         decimal_less(c.end_volume_change, 0.025), "<0.025"},
    }};
}

}  // namespace spiro::testing
