/*
 * Wires one acquisition engine to recording test doubles: RecordingHooks counts each hook call and
 * can run a test's callback, and RecordingSink keeps every prompt and formula and the last
 * progress. AcquisitionFixture owns the session, store, device state, loop and inputs and binds
 * them by reference into one AcquisitionContext. A test constructs the fixture (spirometer
 * present, hardware version 4, built-in coefficients, 760 mmHg, room 22, flow 32), calls start,
 * then feeds reports, each followed by one tick.
 */
#pragma once
// An acquisition engine with its own session and state, fed with hand-built reports.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "builtin_calibration.h"
#include "device/acquisition_tick.h"
#include "device/btps.h"
#include "device/report_builder.h"

namespace spiro::device {

struct RecordingHooks : NoAcquisitionHooks {
    void process_messages() override {
        ++messages;
        if (on_messages) on_messages();
    }
    void reset_hid() override { ++resets; }
    void flow_monitor_report(const RingSlot&) override { ++flow_monitor; }
    void idle_report(const RingSlot&) override { ++idle; }
    void nine_byte_reply(const RingSlot&) override { ++replies; }
    // The test number is recorded before the callback runs, so a callback sees the analysis
    // already counted.
    void analyse_at_sample_limit(std::int32_t test) override {
        analysed.push_back(test);
        if (on_analyse) on_analyse();
    }
    void click_end_test() override {
        end_clicks.push_back(messages);
        if (on_end) on_end();
    }

    int messages = 0, resets = 0, flow_monitor = 0, idle = 0, replies = 0;
    std::vector<std::int32_t> analysed;
    std::vector<int> end_clicks;  // reports processed in the test path when End was pressed
    std::function<void()> on_messages, on_analyse, on_end;
};

struct RecordingSink : LiveFeedbackSink {
    void status_prompt(StatusPrompt p, std::int32_t n) override { prompts.emplace_back(p, n); }
    void flow_formula(FlowFormula f) override { formulas.push_back(f); }
    void progress(std::int32_t position) override { last_progress = position; }
    std::vector<std::pair<StatusPrompt, std::int32_t>> prompts;
    std::vector<FlowFormula> formulas;
    std::int32_t last_progress = -1;
};

struct AcquisitionFixture {
    core::ses session;
    core::StoreState store;
    DeviceState device;
    TestLoop loop;
    AcquisitionInputs inputs;
    RecordingHooks hooks;
    RecordingSink sink;
    // Declared after every member it refers to, so those are constructed before the context binds
    // them.
    AcquisitionContext context{session, store, device, loop, inputs, hooks, sink};

    AcquisitionFixture() {
        device.link.device_present = 1;
        device.link.hardware_version = 4;
        set_builtin_coefficients(session);
        session.pressure = 760;
        session.room_temp = 22;
        session.flow_temp = 32;
    }

    // What Start does for the acquisition, in work mode `work_mode` at `rate` Hz.
    void start(std::int32_t rate = 335, core::WorkMode work_mode = core::WorkMode::testing) {
        // The rate goes into both the link and the session before the session-derived
        // continuations and BTPS factors are computed, then queued reports are dropped, the
        // acquisition state reset and the next test's record reserved for that rate; the loop
        // flags are raised last.
        store.work_mode = work_mode;
        device.link.device_sample_rate = rate;
        session.sample_rate = rate;
        compute_session_continuations(session);
        set_session_btps_factors(session);
        drop_pending_reports(device.ring);
        reset_acquisition_for_start(device.acquisition);
        reserve_test_record(session.test(session.next_test), rate);
        loop.test_running = 1;
        loop.acquiring = 1;
        loop.test_finished = 0;
    }

    // Stores one report and runs one tick.
    void feed(const std::array<std::int32_t, 4>& samples, std::uint8_t status = 0,
              const MotionAxes& motion = {}) {
        // Hardware version 4 and above get the 65-byte report with status and motion axes; below 4
        // the nine-byte report carries only the four samples, so status and motion are dropped.
        store_report(device.ring, device.link.hardware_version >= 4
                                      ? sixty_five_byte_report(samples, status, motion)
                                      : nine_byte_report(samples));
        acquisition_tick(context);
    }
    void feed_constant(std::int32_t sample, int reports) {
        for (int i = 0; i < reports; ++i) feed({sample, sample, sample, sample});
    }
    // The 119 reports of a quiet baseline phase (count 4..476).
    void settle(std::int32_t baseline) { feed_constant(baseline, 119); }

    // The record at session.next_test, the one start reserved and the ticks fill.
    const core::test_record& test() const { return session.test(session.next_test); }
    const AcquisitionState& acq() const { return device.acquisition; }
};

}  // namespace spiro::device
