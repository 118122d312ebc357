#pragma once
// The acquisition tick (`TForm1.JvTimer2Timer`), run every 10 ms or more on the user-interface thread. Each
// tick drains the report ring. During a test every report gives four samples: they are stored with their
// smoothed values, the first 480 measure the baseline, and from then on each sample is converted to flow
// (with the session's coefficients and BTPS factors), integrated to volume, stored in the test record and
// fed to the live displays. The test ends itself at the sample limit (20,000 samples at 335 Hz, 60,000 at
// 1000 Hz) and an MVV manoeuvre after 5,000 samples of breathing. Outside a test, status reports and command
// replies go to their decoders. A device silent for more than 400 ticks gets its link reset.
#include <cstdint>

#include "core/consultation_store.h"
#include "device/device_state.h"
#include "device/flow_conversion.h"
#include "device/live_feedback.h"
#include "device/recording_loop_flags.h"

namespace spiro::device {

inline constexpr int kStallTicksBeforeReset = 400;
inline constexpr int kMvvBreathSamples = 4999;  // an MVV ends once more samples than this were breathed

// Values the tick reads from neighbouring subsystems. Its owner keeps one and keeps it current (app_closing
// as soon as closing is accepted); the tick only reads it.
struct AcquisitionInputs {
    std::uint8_t app_closing = 0;
    FlowSwitches flow;
    double fvc_pred = 0;                 // L, the patient's predicted FVC; never written here
    std::uint8_t auto_button_press = 0;  // setting: the automation also runs in quick calibration
};

// The calls out of the tick to routines of other subsystems. None has a default, so a program that leaves
// one out does not build; a caller that needs only some derives from NoAcquisitionHooks.
class AcquisitionHooks {
  public:
    virtual ~AcquisitionHooks() = default;
    // Dispatches pending window messages; the report handler, timers and buttons may run here.
    virtual void process_messages() = 0;
    // Re-enumerates the spirometer controller (`TForm1.reset_hid`).
    virtual void reset_hid() = 0;
    virtual void flow_monitor_report(const RingSlot&) = 0;  // flow-monitor path
    virtual void idle_report(const RingSlot&) = 0;          // status reports and replies outside a test
    virtual void nine_byte_reply(const RingSlot&) = 0;      // replies of the nine-byte device
    // The analysis that End would run, for the test that reached the sample limit (segments, MVV, best
    // curves, values, timing, volume-time curve).
    virtual void analyse_at_sample_limit(std::int32_t /*test*/) = 0;
    // Presses End Test (the MVV end); End refuses by itself when its button is disabled.
    virtual void click_end_test() = 0;
};

// Calls out of the tick that do nothing, for a tick that has no other subsystems to reach.
class NoAcquisitionHooks : public AcquisitionHooks {
  public:
    void process_messages() override {}
    void reset_hid() override {}
    void flow_monitor_report(const RingSlot&) override {}
    void idle_report(const RingSlot&) override {}
    void nine_byte_reply(const RingSlot&) override {}
    void analyse_at_sample_limit(std::int32_t /*test*/) override {}
    void click_end_test() override {}
};

struct AcquisitionContext {
    core::ses& session;
    core::StoreState& store;  // work_mode, test_type, post_mode, apply_btps
    DeviceState& device;
    TestLoop& loop;  // test_running, acquiring, test_finished, awaiting_accept, toolbar
    const AcquisitionInputs& inputs;
    AcquisitionHooks& hooks;
    LiveFeedbackSink& sink;
};

// Samples stored when a test ends itself: more than 19,999 at 335 Hz, more than 59,999 at 1000 Hz. Any
// other rate takes the 1000 Hz limit, which keeps every test well inside the record's 300,000 samples.
std::int32_t sample_limit(std::int32_t sample_rate);

// Start's reset of the acquisition state for a new test, and room in the test record for a whole test so
// that recording allocates nothing per report.
void reset_acquisition_for_start(AcquisitionState& state);
void reserve_test_record(core::test_record& test, std::int32_t sample_rate);

// One tick.
void acquisition_tick(AcquisitionContext& context);

}  // namespace spiro::device
