/*
 * Turns each converted sample into updates of one LiveFeedbackState and calls on a sink. The
 * candle range is updated before the candle count reads it. Then the automation sums grow, and the
 * sink gets the read-outs, the info line, the plotted point and, above debug level 3, the raw
 * signal.
 */
#include "device/live_feedback.h"

#include <algorithm>
#include <cmath>

#include "core/store_units.h"

namespace spiro::device {

// A check stroke reuses the calibration stroke text with the three-stroke suffix; a value outside
// the enumeration yields an empty string.
std::string status_prompt_text(const core::UiTexts& texts, StatusPrompt prompt, std::int32_t number) {
    switch (prompt) {
        case StatusPrompt::hold_device_level:
            return texts.txt_hold_device_level;
        case StatusPrompt::baseline_found_connect_patient:
            return texts.txt_baseline_found_connect_patient;
        case StatusPrompt::push_and_pull_syringe:
            return texts.txt_push_and_pull_3litre_syringe;
        case StatusPrompt::perform_test:
            return texts.txt_perform_test + " " + std::to_string(number);
        case StatusPrompt::perform_calibration_stroke:
            return texts.txt_perform_calibration_stroke + " " + std::to_string(number) + texts.txt_of_10;
        case StatusPrompt::perform_check_stroke:
            return texts.txt_perform_calibration_stroke + " " + std::to_string(number) + kOfThreeStrokes;
        case StatusPrompt::time_limit_exceeded:
            return texts.txt_time_limit_exceeded;
    }
    return {};
}

namespace {

constexpr std::int32_t trunc_to_int(double value) {
    return static_cast<std::int32_t>(value);
}

// Within 4 of the baseline neither branch runs, so the range holds; a sample below the baseline
// restarts it at the current volume.
void track_candle_volume(LiveFeedbackState& s, const LiveSampleInput& in) {
    if (in.smoothed > in.baseline + 4) {
        s.candle_vol_min = std::min(s.candle_vol_min, in.volume);
        s.candle_vol_max = std::max(s.candle_vol_max, in.volume);
    }
    if (in.smoothed < in.baseline - 4) {
        s.candle_vol_min = in.volume;
        s.candle_vol_max = in.volume;
    }
}

void blow_candles(LiveFeedbackState& s, const LiveSampleInput& in) {
    // Until an expiration widens it, the range is 0 minus 20000, so the candle count clamps to 0
    // while candles_live still becomes 1.
    const double range = s.candle_vol_max - s.candle_vol_min;
    if (in.work_mode != core::WorkMode::testing || in.fvc_pred == 0 || range == 0) return;
    // A predicted FVC below 0.5 L is raised to 0.5 L for this arithmetic only; the patient's predicted
    // value itself is never changed here.
    const double fvc = in.fvc_pred < 0.5 ? 0.5 : in.fvc_pred;
    s.candles_live = 1;
    // Example: a 1.8 L range against 3.0 L predicted gives 6 + 0.5, truncated to 6 candles.
    const double candles = std::clamp(std::trunc(range / fvc * 10 + 0.5), 0.0, static_cast<double>(kCandles));
    s.candles_to_blow = static_cast<std::int32_t>(candles);

    const double signal = in.smoothed - in.baseline;
    for (int i = 1; i <= s.candles_to_blow; ++i) {
        const auto c = static_cast<std::size_t>(i);
        // A signal of 200 or less leaves the candle's previous step; index 0 is never touched.
        if (signal > 800) {
            s.candle_step[c] = 5;
        } else if (signal > 600) {
            s.candle_step[c] = 4;
        } else if (signal > 400) {
            s.candle_step[c] = 3;
        } else if (signal > 200) {
            s.candle_step[c] = 2;
        }
        if (s.candle_blown[c] == 0) {
            s.candle_blown[c] = 1;
            s.candle_height[c] = 60;
            s.candle_dir[c] = 1;
        }
    }
}

// One direction of the stroke automation: a stroke has ended once more than 500 quiet samples (flow
// below 0.2 L/s) follow a volume sum above 100.
void watch_stroke(double sum, double flow, std::int32_t& quiet_count, std::uint8_t& done) {
    // A flow of exactly 0.2 neither counts nor resets; done stays 1 until reset_stroke_automation.
    if (sum <= 100 || done != 0) return;
    if (flow < 0.2) ++quiet_count;
    if (flow > 0.2) quiet_count = 0;
    if (quiet_count > 500) done = 1;
}

// The sums grow in every mode, but strokes are watched only in full calibration, or in quick
// calibration with the auto button pressed.
void sum_for_automation(LiveFeedbackState& s, const LiveSampleInput& in) {
    s.auto_exp_volume += in.exp_flow;
    s.auto_insp_volume += in.insp_flow;
    if (in.work_mode == core::WorkMode::full_calibration ||
        (in.work_mode == core::WorkMode::quick_calibration && in.auto_button_press == 1)) {
        watch_stroke(s.auto_exp_volume, in.exp_flow, s.auto_exp_quiet_count, s.auto_exp_done);
        watch_stroke(s.auto_insp_volume, in.insp_flow, s.auto_insp_quiet_count, s.auto_insp_done);
    }
}

LivePoint plot_point(LiveFeedbackState& s, const LiveSampleInput& in) {
    s.plot_x = std::clamp(core::units_from_litres(in.volume) + 150, 2.0, 300.0);
    s.plot_y = s.fv_zero_y + core::units_from_litres_per_second(in.signed_flow);
    // The out-of-graph flag is tested before clamping and is never cleared here; reset_live_plot
    // clears it.
    if (s.plot_y < 2 || s.plot_y > 465) s.acq_query_flag = 1;
    s.plot_y = std::clamp(s.plot_y, 2.0, 465.0);

    s.vt_x += 0.03;
    // Derived from the clamped x, so the volume-time height stays within 2/1.5 to 200.
    s.vt_y = s.plot_x / 1.5;
    s.vt_x_px = std::trunc(s.vt_x);
    s.vt_y_px = std::trunc(s.vt_y);

    LivePoint p;
    p.plot_x = s.plot_x;
    p.plot_y = s.plot_y;
    p.fv_px = trunc_to_int(s.plot_x * s.graph_x_scale + 0.5);
    p.fv_py = trunc_to_int(s.plot_y * s.graph_y_scale + 0.5);
    p.vt_x = s.vt_x;
    p.vt_y = s.vt_y;
    // Example: vt_x_px 16 gives 19.76 + 0.5, truncated to 20, plus 10 = 30.
    p.vt_px = trunc_to_int(s.vt_x_px * 1.235 + 0.5) + 10;
    p.vt_py = trunc_to_int(500 - s.vt_y_px + 0.5);
    return p;
}

}  // namespace

void feed_live_sample(LiveFeedbackState& s, const LiveSampleInput& in, LiveFeedbackSink& sink) {
    track_candle_volume(s, in);
    blow_candles(s, in);
    sum_for_automation(s, in);

    if (in.test_finished == 0) sink.show_test_data();
    sink.show_info(s.info_first_draw == 1);
    s.info_first_draw = 0;

    sink.plot(plot_point(s, in));

    if (in.debug_level > 3) {
        sink.raw_signal({trunc_to_int(in.smoothed), in.raw_sample, in.raw12, in.insp_flow, in.exp_flow});
    }
    // Stored after the plot, so during sink.plot these still hold the previous sample's pixels.
    s.vt_prev_x_px = s.vt_x_px;
    s.vt_prev_y_px = s.vt_y_px;
}

}  // namespace spiro::device
