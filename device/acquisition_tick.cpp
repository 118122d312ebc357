/*
 * Drains the report ring on each tick and sends every pending report to the paths that want it.
 * acquisition_tick marks the ring busy, clears the stall count and, for each slot, feeds the flow
 * monitor, the test path, the idle decoder and the nine-byte reply decoder by turn, then frees the
 * slot. During a running, unfinished test TestPath copies and decodes the report and stores its
 * four samples and the report's motion values in the test record. It then either advances the
 * baseline phase or converts each sample to flow and volume, and ends the test once the report is
 * fully stored. TestPath shares the acquisition, baseline, live-feedback and link state through
 * references into the context, so its steps must run in the order run() calls them.
 */
#include "device/acquisition_tick.h"

#include <algorithm>
#include <cmath>

#include "core/hardware_generation.h"
#include "core/motion_channels.h"
#include "core/store_units.h"
#include "device/report_handler.h"
#include "device/sample_decoding.h"
#include "device/tilt.h"

namespace spiro::device {

namespace {

using core::kMotionChannelFlag;

// The modes of syringe strokes, and the moment a quick calibration's run is stored: no BTPS correction.
bool is_calibration_mode(core::WorkMode work_mode) {
    // The caller writes apply_btps from this on every sample, so syringe strokes and the
    // calibration check are never BTPS-corrected.
    return core::is_calibration_run(work_mode) || work_mode == core::WorkMode::calibration_check;
}

std::size_t at(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

// Motion value of one axis: byte × 4 + the top two bits of the next byte, used divided by 4.
double motion_value(const RingSlot& report, int first_byte) {
    // The first byte gives the high eight bits and the next byte's top two bits the low two. For
    // example, bytes 80 and 0xC0 give 80 × 4 + 192 / 64 = 323, and 323 / 4 = 80.75.
    return (report[at(first_byte)] * 4 + (report[at(first_byte + 1)] & 0xC0) / 64) / 4.0;
}

// What happened in a report that ends the test; acted on once the report's four samples are stored.
struct ReportEnd {
    // Set by sample_step for any of the report's samples and read only by finish_report, so a test
    // never ends partway through a report.
    bool sample_limit = false;
    bool mvv = false;
};

// Built anew for each report during a test; it keeps no state of its own beyond references into
// the context, so everything it changes outlives it.
class TestPath {
  public:
    explicit TestPath(AcquisitionContext& c)
        : c_(c), a_(c.device.acquisition), link_(c.device.link), b_(a_.baseline), live_(a_.live) {}

    // The report's samples are stored and smoothed before the baseline or flow step, because both
    // read the smoothed values and baseline_count that smoothe_values has just advanced.
    void run(const RingSlot& slot) {
        copy_report(slot);
        decode_motion();
        if (link_.radio_device == 1) calculate_acceleration(a_.tilt, a_.accel_x, a_.accel_y, a_.accel_z);
        // A sixty-five-byte status report switches the session to the motion channels and marks a
        // radio device. Its bytes 36 and 38 then replace the decoded x and y values that
        // smoothe_values stores; tilt was already computed from the decoded values.
        if (link_.hardware_version == core::kSixtyFiveByteGeneration &&
            is_status_report(a_.hid_report_copy[kStatusByte])) {
            c_.session.channel_flag = kMotionChannelFlag;
            link_.radio_device = 1;
            a_.accel_x = a_.hid_report_copy[36];
            a_.accel_y = a_.hid_report_copy[38];
        }
        a_.samples_counted += kSamplesPerReport;
        live_.candles_live = 1;
        decode_samples();

        // Window messages run here, before next_test is read, so a test change made by a handler
        // or button is seen by this report.
        c_.hooks.process_messages();

        const std::int32_t test_number = c_.session.next_test;
        // samples_counted and the decoding have already advanced, so a report that has no record
        // to go into is still counted.
        if (test_number < 1 || test_number > core::kMaxTests) return;  // no slot to record into
        core::test_record& test = c_.session.test(test_number);
        smoothe_values(test);
        // Counted only once a breath has started; the MVV end compares this count with
        // kMvvBreathSamples.
        if (a_.breath_started == 1) a_.samples_since_start += kSamplesPerReport;

        // The count has already risen by four here, so get_baseline sees 4, 8, 12, and so on. The
        // report that brings it to 480 takes the flow path below, with its samples at indices
        // 476..479.
        if (b_.baseline_count < kBaselinePhaseEnd) {
            show_baseline_step(get_baseline(b_, a_.decoded.old_sample_raw, true, test));
            return;
        }
        ReportEnd end;
        // The loop covers every one of the report's four samples, k from 1 to 4.
        for (int k = 1; k <= kSamplesPerReport; ++k) sample_step(k, test, end);
        finish_report(end);
    }

  private:
    void copy_report(const RingSlot& slot) {
        // The nine-byte device's payload is copied into old_report_bytes from index 1, and
        // hid_report_copy is left unchanged. Every other generation fills hid_report_copy from
        // byte 0.
        if (core::is_nine_byte_generation(link_.hardware_version)) {
            std::copy_n(slot.begin() + 1, 10, a_.decoded.old_report_bytes.begin() + 1);
        } else {
            std::copy_n(slot.begin(), kReportDataBytes, a_.hid_report_copy.begin());
        }
    }

    void decode_motion() {
        a_.accel_x = motion_value(a_.hid_report_copy, 33);
        a_.accel_y = motion_value(a_.hid_report_copy, 35);
        a_.accel_z = motion_value(a_.hid_report_copy, 37);
    }

    void decode_samples() {
        if (core::is_nine_byte_generation(link_.hardware_version)) {
            decode_nine_byte_samples(a_.decoded);
        } else {
            decode_sixty_five_byte_samples(a_.decoded, a_.hid_report_copy);
        }
    }

    // `TForm1.smoothe_values`: moving average, then the report's motion values and samples into the record.
    void smoothe_values(core::test_record& test) {
        // A session with no rate is set to 335 here, and the setting is kept, so the rest of the
        // test sees 335.
        if (c_.session.sample_rate == 0) c_.session.sample_rate = 335;
        // The smoothing length is recomputed on every report, so a rate change takes effect at the
        // next report.
        a_.smoothing.smooth_len = smooth_len_for_rate(c_.session.sample_rate, a_.smoothing.smooth_len);
        smooth_report(a_.smoothing, a_.decoded.old_sample_raw);

        // One value per axis per report, so the motion channels grow four times more slowly than
        // the sample arrays.
        if (c_.session.channel_flag == kMotionChannelFlag) {
            store_channel(test.accel1, b_.channel_index1, a_.accel_x, test);
            store_channel(test.accel2, b_.channel_index2, a_.accel_y, test);
            store_channel(test.accel3, b_.channel_index3, a_.accel_z, test);
        }
        for (int j = 0; j < kSamplesPerReport; ++j) {
            // The sample limit ends every test far below the record's room, so this never refuses.
            if (!test.ensure_sample_index(b_.baseline_count)) return;
            // The smoothed and raw sample share one index, and baseline_count then counts the
            // samples stored so far.
            test.smoothed[at(b_.baseline_count)] = a_.smoothing.smoothed_now[at(j)];
            test.samples[at(b_.baseline_count)] = a_.decoded.old_sample_raw[at(j)];
            ++b_.baseline_count;
        }
    }

    // The channel's index advances only when the record has room, so a refused value leaves the
    // next one at the same index.
    static void store_channel(std::vector<std::int32_t>& channel, std::int32_t& index, double value,
                              core::test_record& test) {
        if (!test.ensure_channel_index(index)) return;
        // This rounds half up for non-negative values: 80.75 → trunc(81.25) = 81, and 80.4 → 80.
        channel[at(index)] = static_cast<std::int32_t>(std::trunc(value + 0.5));
        ++index;
    }

    void show_baseline_step(const BaselineStep& step) {
        // Reports before the window show nothing. Collecting, measured and restarted steps show
        // the baseline progress and the hold-level prompt, and only an accepted baseline switches
        // the bar to recording.
        if (step.outcome == BaselineOutcome::ignored) return;
        c_.sink.progress_phase(ProgressPhase::baseline);
        c_.sink.progress(step.progress);
        c_.sink.status_prompt(StatusPrompt::hold_device_level, 0);
        if (step.outcome != BaselineOutcome::accepted) return;
        const core::WorkMode mode = c_.store.work_mode;
        if (mode == core::WorkMode::testing)
            c_.sink.status_prompt(StatusPrompt::baseline_found_connect_patient, 0);
        if (mode == core::WorkMode::full_calibration || mode == core::WorkMode::calibration_check ||
            mode == core::WorkMode::quick_calibration)
            c_.sink.status_prompt(StatusPrompt::push_and_pull_syringe, 0);
        c_.sink.progress_phase(ProgressPhase::recording);
    }

    void sample_step(int k, core::test_record& test, ReportEnd& end) {
        const double v = a_.smoothing.smoothed_now[at(k - 1)];
        const double baseline = b_.baseline;
        // Repeats the fallback to 335, so a zero rate can never divide the volume step.
        const std::int32_t rate = c_.session.sample_rate == 0 ? 335 : c_.session.sample_rate;
        const core::WorkMode mode = c_.store.work_mode;

        // The bar reaches 100 at the sample limit: 20,000 / 200 = 100 at 335 Hz, and 60,000 / 600
        // = 100 when the device runs at 1000 Hz. For example, a baseline_count of 1,200 at 335 Hz
        // shows 6.
        const double per_step = link_.device_sample_rate == 1000 ? 600.0 : 200.0;
        c_.sink.progress(static_cast<std::int32_t>(std::nearbyint(b_.baseline_count / per_step)));
        if (mode == core::WorkMode::testing)
            c_.sink.status_prompt(StatusPrompt::perform_test, c_.session.next_test);
        if (mode == core::WorkMode::full_calibration)
            c_.sink.status_prompt(StatusPrompt::perform_calibration_stroke, c_.session.next_test);
        if (mode == core::WorkMode::quick_calibration)
            c_.sink.status_prompt(StatusPrompt::perform_check_stroke, c_.session.next_test);
        ++live_.vt_points;
        c_.store.apply_btps = is_calibration_mode(mode) ? 0 : 1;

        // Above the baseline is expiration. A sample more than 1 count above adds to the
        // expiratory run and starts the breath, and one more than 3 above also clears the
        // inspiratory run. A sample exactly on the baseline changes no flow, so the last signed
        // flow and the volume are stored again.
        if (v > baseline) {
            if (v > baseline + 3) a_.insp_sample_count = 0;
            if (v > baseline + 1) {
                ++a_.exp_sample_count;
                a_.breath_started = 1;
            }
            a_.exp_signal = v - baseline;
            const ConvertedFlow flow = expiratory_flow(c_.session, c_.inputs.flow, mode, a_.exp_signal);
            if (c_.inputs.flow.show_flow_segments == 1) c_.sink.flow_formula(flow.formula);
            a_.exp_flow = flow.flow;
            // BTPS is applied after the conversion, with the factor for the phase, and only
            // outside calibration modes.
            if (c_.store.apply_btps == 1) a_.exp_flow *= c_.session.btps_exp_factor;
            a_.signed_flow = -a_.exp_flow;
            // Flow in L/s divided by the rate in Hz gives litres for one sample: 3 L/s at 335 Hz
            // adds about 0.00896 L.
            a_.volume += a_.exp_flow / rate;
        } else if (v < baseline) {
            if (v < baseline - 3) a_.exp_sample_count = 0;
            if (v < baseline - 1) {
                ++a_.insp_sample_count;
                a_.breath_started = 1;
            }
            a_.insp_signal = baseline - v;
            const ConvertedFlow flow = inspiratory_flow(c_.session, c_.inputs.flow, mode, a_.insp_signal);
            if (c_.inputs.flow.show_flow_segments == 1) c_.sink.flow_formula(flow.formula);
            a_.insp_flow = flow.flow;
            if (c_.store.apply_btps == 1) a_.insp_flow *= c_.session.btps_ins_factor;
            a_.signed_flow = a_.insp_flow;
            // Inspiration takes volume back down, so a full breath in and out returns the volume
            // near where it started.
            a_.volume -= a_.insp_flow / rate;
        }

        // The live displays get this one sample's state together with the flags that steer their
        // automation.
        LiveSampleInput in;
        in.smoothed = v;
        in.baseline = baseline;
        in.volume = a_.volume;
        in.signed_flow = a_.signed_flow;
        in.exp_flow = a_.exp_flow;
        in.insp_flow = a_.insp_flow;
        in.work_mode = mode;
        in.fvc_pred = c_.inputs.fvc_pred;
        in.auto_button_press = c_.inputs.auto_button_press;
        in.test_finished = c_.loop.test_finished;
        in.debug_level = link_.debug_level;
        in.raw_sample = a_.decoded.old_sample_raw[at(k - 1)];
        in.raw12 = a_.decoded.old_sample_raw12[at(k - 1)];
        feed_live_sample(live_, in, c_.sink);

        // Kept for finish_report, which analyses this test number after the loop.
        a_.current_test = c_.session.next_test;
        // baseline_count already includes the whole report, so all four steps of the report that
        // passes the limit set the flag. At 335 Hz this is the report that reaches 20,000.
        if (b_.baseline_count > sample_limit(rate)) end.sample_limit = true;
        if (c_.store.test_type == core::TestType::mvv && a_.samples_since_start > kMvvBreathSamples)
            end.mvv = true;

        // The record's header fields are rewritten on every sample, so they always match the last
        // stored sample.
        test.post = c_.store.post_mode;
        test.n_samples = b_.baseline_count;
        test.n_channel = b_.channel_index1;
        // baseline_count is past all four samples, so k = 1..4 maps to count − 4 .. count − 1.
        // These are the indices smoothe_values used; with a count of 480, k = 1 writes index 476.
        const std::int32_t index = b_.baseline_count - 5 + k;
        test.vol_flow[at(index)] = {core::units_from_litres(a_.volume),
                                    core::units_from_litres_per_second(a_.signed_flow)};
        note_stored_flow(a_.trial_room, test, test.vol_flow[at(index)].flow);
    }

    // A test that reached its end in this report ends once, after all four of the report's samples are in
    // the record, so that the analysis sees the whole test.
    void finish_report(const ReportEnd& end) {
        // Setting acquiring to 0 and test_finished to 1 makes later slots of the same drain skip
        // TestPath. The analysis runs while awaiting_accept is already set.
        if (end.sample_limit && c_.loop.test_finished == 0) {
            c_.loop.awaiting_accept = 1;
            c_.hooks.analyse_at_sample_limit(a_.current_test);
            c_.loop.test_finished = 1;
            c_.loop.acquiring = 0;
            c_.sink.status_prompt(StatusPrompt::time_limit_exceeded, 0);
            c_.loop.toolbar.accept_enabled = 1;
            c_.loop.toolbar.reject_enabled = 1;
        }
        // Skipped when the sample limit has just finished the test, so a report that reaches both
        // ends triggers only the sample-limit end.
        if (end.mvv && c_.loop.test_finished == 0) c_.hooks.click_end_test();
    }

    AcquisitionContext& c_;
    AcquisitionState& a_;
    DeviceLinkState& link_;
    BaselineState& b_;
    LiveFeedbackState& live_;
};

// Counts ticks that find no pending report; any processed report sets the count back to 0. The
// reset comes on the 401st silent tick, and the count starts over, so another 401 silent ticks
// pass before the next reset.
void note_silent_tick(AcquisitionContext& c) {
    AcquisitionState& a = c.device.acquisition;
    ++a.hid_stall_count;
    if (a.hid_stall_count <= kStallTicksBeforeReset) return;
    c.device.link.status_bar.static_text2.assign(1, 'R');  // (assigning "R" trips a g++ 12 false warning)
    a.hid_stall_count = 0;
    c.hooks.reset_hid();
}

}  // namespace

// Only exactly 335 takes the shorter limit; every other rate, including 0, takes 59,999.
std::int32_t sample_limit(std::int32_t sample_rate) {
    return sample_rate == 335 ? 19999 : 59999;
}

// baseline_fill starts at 1 because the window ring is used from index 1. The plot position is
// derived after volume and signed_flow are zeroed, so it starts at x 150 and at fv_zero_y.
void reset_acquisition_for_start(AcquisitionState& a) {
    BaselineState& b = a.baseline;
    b.baseline_count = 0;
    b.channel_index1 = b.channel_index2 = b.channel_index3 = 0;
    b.baseline_sum = 0;
    b.baseline_fill = 1;
    b.baseline_taken = 0;
    b.skip_settle = 0;
    a.smoothing.smooth_pos = 0;
    a.samples_since_start = 0;
    a.samples_counted = 0;
    a.breath_started = 0;
    a.exp_sample_count = a.insp_sample_count = 0;
    a.volume = 0;
    a.signed_flow = 0;
    a.trial_room = {};

    LiveFeedbackState& live = a.live;
    live.candle_vol_min = 20000;
    live.candle_vol_max = 0;
    live.fv_zero_y = 243;
    live.info_first_draw = 1;
    live.vt_points = 0;
    live.acq_query_flag = 0;
    live.vt_x = live.vt_x_px = live.vt_prev_x_px = 16;
    live.vt_y = live.vt_y_px = live.vt_prev_y_px = 0;
    live.plot_x = a.volume / 100 + 150;
    live.plot_y = live.fv_zero_y + a.signed_flow;
    live.auto_exp_volume = live.auto_insp_volume = 0;
    live.auto_exp_quiet_count = live.auto_insp_quiet_count = 0;
    live.auto_exp_done = live.auto_insp_done = 0;
}

void reserve_test_record(core::test_record& test, std::int32_t sample_rate) {
    // At 335 Hz this reserves 20,000 samples and 20,000 / 4 + 1 = 5,001 motion values per axis; at
    // any other rate it reserves 60,000 and 15,001. Only capacity is reserved; the record's ensure
    // calls still set the size.
    const auto samples = static_cast<std::size_t>(sample_limit(sample_rate == 0 ? 335 : sample_rate)) + 1;
    test.samples.reserve(samples);
    test.smoothed.reserve(samples);
    test.vol_flow.reserve(samples);
    const std::size_t reports = samples / kSamplesPerReport + 1;
    test.accel1.reserve(reports);
    test.accel2.reserve(reports);
    test.accel3.reserve(reports);
}

void acquisition_tick(AcquisitionContext& c) {
    // climate_label_done is cleared on every tick that gets past this check, even one that finds
    // the ring busy.
    if (c.inputs.app_closing == 1 || c.device.link.device_present == 0) return;
    c.device.acquisition.climate_label_done = 0;
    ReportRing& ring = c.device.ring;
    // process_messages inside TestPath can run this tick again; the busy flag makes such a nested
    // call return without touching the ring.
    if (ring.hid_ring_busy == 1) return;

    begin_ring_walk(ring);
    if (!ring_walk_has_next(ring)) {
        note_silent_tick(c);
        return;
    }
    const DeviceLinkState& link = c.device.link;
    while (ring_walk_has_next(ring)) {
        ring.hid_ring_busy = 1;
        c.device.acquisition.hid_stall_count = 0;
        // The handler stores only into free slots, so this pending slot stays as it is while it is processed.
        const std::int32_t slot_number = ring.hid_ring_read;
        const RingSlot& slot = current_ring_slot(ring);
        // Read again for each slot, since closing may be accepted while messages run during an
        // earlier slot of the same drain.
        const bool closing = c.inputs.app_closing == 1;
        const bool sixty_five_byte = core::is_sixty_five_byte_generation(link.hardware_version);
        // The flow monitor gets every slot, even while the application is closing.
        if (c.loop.dolphin_running == 1) c.hooks.flow_monitor_report(slot);
        if (!closing && c.loop.test_running == 1 && c.loop.acquiring == 1 && c.loop.test_finished == 0) {
            TestPath(c).run(slot);
        }
        if (!closing && sixty_five_byte && c.loop.test_running == 0) c.hooks.idle_report(slot);
        // Outside a test, the nine-byte reply decoder runs when no-device mode is off, and always
        // on the version-5 generation.
        if (!closing && (link.no_device_mode == 0 || link.hardware_version == core::kVer5Generation) &&
            c.loop.test_running == 0) {
            c.hooks.nine_byte_reply(slot);
        }
        // The slot is freed only after every consumer has seen it.
        finish_ring_slot(ring, slot_number);
    }
    // Cleared only after the whole drain, so a nested tick cannot walk the ring partway through
    // it.
    ring.hid_ring_busy = 0;
}

}  // namespace spiro::device
