/*
 * Exercises feed_live_sample, which takes one LiveSampleInput per call, updates a
 * LiveFeedbackState that the caller keeps between calls, and reports through a LiveFeedbackSink.
 * The tests cover candles counted against the predicted FVC, the candle range restarting on
 * inspiration, flow-volume and volume-time plot points with their clamping, readout and raw-signal
 * callbacks, the calibration stroke automation, and prompt texts read from UiTexts. Each test
 * starts from a default-built state, so the defaults it relies on are part of what is checked.
 */
#include "device/live_feedback.h"

#include <gtest/gtest.h>

#include <vector>

namespace spiro::device {
namespace {

// Records every callback, in order, so a test can count calls and inspect the values passed.
struct RecordingSink : LiveFeedbackSink {
    void show_test_data() override { ++test_data; }
    void show_info(bool first) override { info_first.push_back(first); }
    void plot(const LivePoint& p) override { points.push_back(p); }
    void raw_signal(const RawSignal& r) override { raw.push_back(r); }
    int test_data = 0;
    std::vector<bool> info_first;
    std::vector<LivePoint> points;
    std::vector<RawSignal> raw;
};

// With a baseline of 500, the smoothed value sits signal counts above it: 300 by default. The
// predicted FVC is 4.0 L, so each tenth of it is 0.4 L.
LiveSampleInput expiring(double volume, double signal = 300) {
    LiveSampleInput in;
    in.baseline = 500;
    in.smoothed = 500 + signal;
    in.volume = volume;
    in.fvc_pred = 4.0;
    return in;
}

// Each case feeds two samples. The first, at volume 0, starts the candle range and the second
// gives the exhaled volume, so candles = exhaled / FVC × 10, rounded and capped at 10.
TEST(LiveFeedback, CandlesBlownInTenthsOfThePredictedFvc) {
    struct Case {
        double fvc_pred, exhaled;
        std::int32_t candles;
    };
    const Case cases[] = {
        {4.0, 2.0, 5},   // 2.0 / 4.0 × 10
        {4.0, 4.1, 10},  // 10.25 rounds to 10
        {4.0, 6.0, 10},  // limited to 10
        {4.0, 0.18, 0},  // 0.45 rounds to 0
        {0.3, 0.1, 2},   // a predicted FVC below 0.5 L counts as 0.5 L: 0.1 / 0.5 × 10
    };
    for (const Case& c : cases) {
        LiveFeedbackState s;
        RecordingSink sink;
        LiveSampleInput in = expiring(0);
        in.fvc_pred = c.fvc_pred;
        feed_live_sample(s, in, sink);
        in.volume = c.exhaled;
        feed_live_sample(s, in, sink);
        EXPECT_EQ(s.candles_to_blow, c.candles) << c.fvc_pred << " " << c.exhaled;
        EXPECT_EQ(s.candles_live, 1);
        // Exactly the first candles_to_blow entries, from index 1, are marked blown; the rest stay
        // 0.
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(s.candle_blown[static_cast<std::size_t>(i)], i <= c.candles ? 1 : 0);
        EXPECT_EQ(in.fvc_pred, c.fvc_pred);  // the input is only read
    }
}

TEST(LiveFeedback, CandleRangeRestartsWithInspirationAndStepsFollowTheSignal) {
    LiveFeedbackState s;
    RecordingSink sink;
    feed_live_sample(s, expiring(1.0, 500), sink);
    feed_live_sample(s, expiring(3.0, 500), sink);
    EXPECT_EQ(s.candle_vol_min, 1.0);
    // The range runs from 1.0 to 3.0 L, so 2.0 L exhaled against 4.0 L predicted gives 5 candles.
    EXPECT_EQ(s.candle_vol_max, 3.0);
    EXPECT_EQ(s.candles_to_blow, 5);
    EXPECT_EQ(s.candle_step[1], 3);  // signal above 400
    EXPECT_EQ(s.candle_height[1], 60);
    EXPECT_EQ(s.candle_dir[1], 1);

    LiveSampleInput in = expiring(2.5, -5);  // more than 4 counts below the baseline
    feed_live_sample(s, in, sink);
    EXPECT_EQ(s.candle_vol_min, 2.5);
    EXPECT_EQ(s.candle_vol_max, 2.5);

    // Within 4 counts of the baseline the range is left alone; outside work mode 1 no candles are counted.
    LiveFeedbackState quiet;
    LiveSampleInput near = expiring(1.0, 4);
    feed_live_sample(quiet, near, sink);
    // 20000 is the state's starting minimum, so an untouched value shows that this sample changed
    // nothing.
    EXPECT_EQ(quiet.candle_vol_min, 20000);
    LiveFeedbackState calibrating;
    LiveSampleInput syringe = expiring(1.0, 300);
    syringe.work_mode = core::WorkMode::full_calibration;
    feed_live_sample(calibrating, syringe, sink);
    syringe.volume = 3.0;
    feed_live_sample(calibrating, syringe, sink);
    EXPECT_EQ(calibrating.candles_to_blow, 0);
}

// Plot x = volume × 30 + 150, clamped to 2..300, and plot y = 243 + flow × 15, clamped to 2..465.
// Pixels are plot × scale + 0.5, truncated: 2 for x and 0.5 for y. In these cases acq_query_flag
// becomes 1 only when the flow leaves the vertical range.
TEST(LiveFeedback, FlowVolumePointIsClampedToTheGraph) {
    struct Case {
        double volume, signed_flow;
        double plot_x, plot_y;
        std::uint8_t query;
    };
    const Case cases[] = {
        {1.0, -2.0, 180, 213, 0},  // 1.0 × 30 + 150, 243 − 2 × 15
        {-5.0, 0, 2, 243, 0},      // −5 × 30 + 150 = 0, below 2
        {5.1, 0, 300, 243, 0},     // 303 → 300
        {0, 15.0, 150, 465, 1},    // 243 + 225 = 468 above 465
        {0, -16.5, 150, 2, 1},     // 243 − 247.5 below 2
    };
    for (const Case& c : cases) {
        LiveFeedbackState s;
        s.graph_x_scale = 2;
        s.graph_y_scale = 0.5;
        RecordingSink sink;
        LiveSampleInput in = expiring(c.volume);
        in.signed_flow = c.signed_flow;
        feed_live_sample(s, in, sink);
        ASSERT_EQ(sink.points.size(), 1u);
        const LivePoint& p = sink.points[0];
        EXPECT_DOUBLE_EQ(p.plot_x, c.plot_x);
        EXPECT_DOUBLE_EQ(p.plot_y, c.plot_y);
        EXPECT_EQ(p.fv_px, static_cast<int>(c.plot_x * 2 + 0.5));
        EXPECT_EQ(p.fv_py, static_cast<int>(c.plot_y * 0.5 + 0.5));
        EXPECT_EQ(s.acq_query_flag, c.query);
    }
}

TEST(LiveFeedback, VolumeTimePointAdvancesByThreeHundredthsPerSample) {
    LiveFeedbackState s;  // Start leaves vt_x at 16
    RecordingSink sink;
    for (int i = 0; i < 300; ++i) feed_live_sample(s, expiring(1.5), sink);
    // vt_x = 16 + 300 × 0.03 = 25; vt_y = (1.5 × 30 + 150) / 1.5 = 130.
    const LivePoint& p = sink.points.back();
    EXPECT_NEAR(p.vt_x, 25, 1e-9);
    EXPECT_DOUBLE_EQ(p.vt_y, 130);
    const int vt_x_px = static_cast<int>(s.vt_x);  // 24 or 25 after 300 floating additions
    // The pixel x truncates vt_x, scales it by 1.235, rounds and adds 10. The pixel y counts down
    // from 500.
    EXPECT_EQ(p.vt_px, static_cast<int>(vt_x_px * 1.235 + 0.5) + 10);
    EXPECT_EQ(p.vt_py, 500 - 130);
    // After a point is drawn, the previous pixel x is brought up to the current one, ready for the
    // next segment.
    EXPECT_EQ(s.vt_prev_x_px, s.vt_x_px);
}

// The first sample, with info_first_draw set, draws the info with first = true and the next draws
// it with false. Only the second sample, at debug level 4, sends the raw signal; its smoothed
// value is 500 + 300.
TEST(LiveFeedback, ReadoutsWhileRunningInfoFirstOnceAndRawSignalAtDebugLevel) {
    LiveFeedbackState s;
    s.info_first_draw = 1;
    RecordingSink sink;
    LiveSampleInput in = expiring(0.5);
    in.raw_sample = 812;
    in.raw12 = 3249;
    feed_live_sample(s, in, sink);
    in.test_finished = 1;
    in.debug_level = 4;
    feed_live_sample(s, in, sink);
    EXPECT_EQ(sink.test_data, 1);
    EXPECT_EQ(sink.info_first, (std::vector<bool>{true, false}));
    ASSERT_EQ(sink.raw.size(), 1u);
    EXPECT_EQ(sink.raw[0].smoothed, 800);
    EXPECT_EQ(sink.raw[0].sample, 812);
    EXPECT_EQ(sink.raw[0].raw12, 3249);
}

// In full calibration, exp_flow is summed over samples until it passes 100, then quiet samples are
// counted.
TEST(LiveFeedback, StrokeAutomationEndsAStrokeAfterMoreThan500QuietSamples) {
    LiveFeedbackState s;
    RecordingSink sink;
    LiveSampleInput in = expiring(0);
    in.work_mode = core::WorkMode::full_calibration;
    in.exp_flow = 2.0;
    for (int i = 0; i < 51; ++i) feed_live_sample(s, in, sink);  // sum 102 > 100
    EXPECT_DOUBLE_EQ(s.auto_exp_volume, 102);
    in.exp_flow = 0.1;
    // 500 quiet samples reach the count without ending the stroke; the next one, the 501st, ends
    // it.
    for (int i = 0; i < 500; ++i) feed_live_sample(s, in, sink);
    EXPECT_EQ(s.auto_exp_quiet_count, 500);
    EXPECT_EQ(s.auto_exp_done, 0);
    feed_live_sample(s, in, sink);
    EXPECT_EQ(s.auto_exp_done, 1);
    EXPECT_EQ(s.auto_insp_done, 0);

    // Work mode 5 watches only with the setting on.
    LiveFeedbackState quick;
    in.work_mode = core::WorkMode::quick_calibration;
    in.exp_flow = 2.0;
    for (int i = 0; i < 51; ++i) feed_live_sample(quick, in, sink);
    in.exp_flow = 0.1;
    for (int i = 0; i < 600; ++i) feed_live_sample(quick, in, sink);
    EXPECT_EQ(quick.auto_exp_done, 0);
}

// The texts are those of a default-built UiTexts. The number fills in the test or stroke number,
// and 0 is passed where the prompt has none.
TEST(LiveFeedback, PromptTextsComeFromTheTextTable) {
    core::UiTexts texts;
    EXPECT_EQ(status_prompt_text(texts, StatusPrompt::perform_test, 3), "Perform test 3");
    EXPECT_EQ(status_prompt_text(texts, StatusPrompt::perform_calibration_stroke, 2),
              "Perform (3 litre) calibration stroke 2 of 10.");
    EXPECT_EQ(status_prompt_text(texts, StatusPrompt::hold_device_level, 0),
              "Hold device level. Do not connect.");
    EXPECT_EQ(status_prompt_text(texts, StatusPrompt::time_limit_exceeded, 0),
              "Time Limit exceeded - Accept or Reject");
}

}  // namespace
}  // namespace spiro::device
