#pragma once
// Live feedback of a running test: for every converted sample the acquisition computes the candle
// incentive, the sums the stroke automation watches, and the live flow-volume and volume-time points, and
// hands them with its prompts to a sink. The windows implement the sink; this file draws nothing.
#include <array>
#include <cstdint>
#include <string>

#include "core/ui_texts.h"
#include "device/flow_conversion.h"

namespace spiro::device {

inline constexpr int kCandles = 10;
inline constexpr double kCandleVolumeStart = 20000;    // the lowest volume before an expiration has any
inline constexpr std::int32_t kFlowVolumeZeroY = 243;  // the zero-flow line of the main graph, window units

struct LiveFeedbackState {
    // Candle incentive (the candle window animates these).
    double candle_vol_min = kCandleVolumeStart, candle_vol_max = 0;  // L, range of the current expiration
    std::int32_t candles_to_blow = 0;                                // 0..10
    std::uint8_t candles_live = 0;
    std::array<std::int32_t, kCandles + 1> candle_step{}, candle_height{}, candle_dir{};  // [1..10]
    std::array<std::uint8_t, kCandles + 1> candle_blown{};                                // [1..10]
    // Stroke automation (syringe calibration).
    double auto_exp_volume = 0, auto_insp_volume = 0;
    std::int32_t auto_exp_quiet_count = 0, auto_insp_quiet_count = 0;
    std::uint8_t auto_exp_done = 0, auto_insp_done = 0;
    // Read-outs and plotting.
    std::uint8_t info_first_draw = 0;
    double plot_x = 150, plot_y = 243;  // flow-volume point, window units
    std::int32_t fv_zero_y = 243;
    double graph_x_scale = 1, graph_y_scale = 1;  // window units to pixels, set by the main graph
    std::uint8_t acq_query_flag = 0;              // the live point left the graph vertically
    double vt_x = 16, vt_y = 0;
    double vt_x_px = 16, vt_y_px = 0, vt_prev_x_px = 16, vt_prev_y_px = 0;
    std::int32_t vt_points = 0;

    // Start's resets, in the order Start makes them: the stroke automation of a new stroke; the candles'
    // volume range and the graph's zero line; then, once a spirometer is known to be present, the read-outs
    // and the live plot.
    void reset_stroke_automation() {
        auto_exp_done = auto_insp_done = 0;
        auto_exp_quiet_count = auto_insp_quiet_count = 0;
        auto_exp_volume = auto_insp_volume = 0;
    }
    void reset_candles_and_zero_line() {
        candle_vol_min = kCandleVolumeStart;
        candle_vol_max = 0;
        fv_zero_y = kFlowVolumeZeroY;
    }
    void reset_live_plot() {
        info_first_draw = 1;
        vt_points = 0;
        acq_query_flag = 0;
    }
};

// Prompts of the status line during a test, and the progress bar's colour pair.
enum class StatusPrompt {
    hold_device_level,  // red
    baseline_found_connect_patient,
    push_and_pull_syringe,
    perform_test,                // + test number
    perform_calibration_stroke,  // + stroke number + " of 10." (a full calibration's ten strokes)
    perform_check_stroke,        // + stroke number + kOfThreeStrokes (a quick check's three strokes)
    time_limit_exceeded,
};
// The count of a quick check's strokes: the text table counts only a full calibration's (" of 10.").
inline constexpr const char* kOfThreeStrokes = " of 3.";
enum class ProgressPhase { baseline /* red to maroon */, recording /* blue to navy */ };

// The text of a prompt in the current language.
std::string status_prompt_text(const core::UiTexts& texts, StatusPrompt prompt, std::int32_t number);

// One sample's points for the live graphs.
struct LivePoint {
    double plot_x = 0, plot_y = 0;      // flow-volume point, window units (clamped to the graph)
    std::int32_t fv_px = 0, fv_py = 0;  // the same in pixels of the main graph
    double vt_x = 0, vt_y = 0;          // volume-time point
    std::int32_t vt_px = 0, vt_py = 0;  // the same in pixels of the composite window
};

// The raw values shown at the hidden diagnostic level (debug_level above 3).
struct RawSignal {
    std::int32_t smoothed = 0;  // truncated smoothed sample
    std::int32_t sample = 0;    // raw 10-bit sample
    std::int32_t raw12 = 0;     // its 12-bit value
    double insp_flow = 0, exp_flow = 0;
};

// What the windows receive. Every call has an empty default so that a window implements only its part.
class LiveFeedbackSink {
  public:
    virtual ~LiveFeedbackSink() = default;
    virtual void progress_phase(ProgressPhase) {}
    virtual void progress(std::int32_t /*position 0..100*/) {}
    virtual void status_prompt(StatusPrompt, std::int32_t /*number*/) {}
    // Only while show_flow_segments is 1: the formula that gave this sample's flow.
    virtual void flow_formula(FlowFormula) {}
    // Read-outs of the running test (while it has not finished), then the info line (`first_draw` on the
    // first sample of a test).
    virtual void show_test_data() {}
    virtual void show_info(bool /*first_draw*/) {}
    // The live pen goes on to this point on both graphs.
    virtual void plot(const LivePoint&) {}
    virtual void raw_signal(const RawSignal&) {}
    // The acquisition tick ended (every 10 ms or more while a spirometer is attached, whether or not a test
    // runs): a sink that shows its drawing once per display frame can show it now, without a wakeup of its
    // own.
    virtual void tick_ended() {}
};

// The inputs of one sample's feedback.
struct LiveSampleInput {
    double smoothed = 0;  // v
    double baseline = 0;
    double volume = 0;       // L
    double signed_flow = 0;  // L/s, expiration negative
    double exp_flow = 0, insp_flow = 0;
    core::WorkMode work_mode = core::WorkMode::testing;
    double fvc_pred = 0;  // L, read only
    std::uint8_t auto_button_press = 0;
    std::uint8_t test_finished = 0;
    std::int32_t debug_level = 0;
    std::int32_t raw_sample = 0, raw12 = 0;
};

// The feedback steps for one converted sample, in order: candle volume range, candles, automation sums,
// read-outs, flow-volume and volume-time points, raw signal.
void feed_live_sample(LiveFeedbackState& state, const LiveSampleInput& input, LiveFeedbackSink& sink);

}  // namespace spiro::device
