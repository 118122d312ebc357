#pragma once
// An acquisition engine with its own session and state, outside the Workstation, fed with input reports:
// the replay tool and the benchmark run recordings through the real engine with it. Its stand-ins for the
// neighbouring routines are minimal: End stops the test, the sample-limit analysis is left out.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "core/consultation_store.h"
#include "core/hardware_generation.h"
#include "device/acquisition_tick.h"
#include "device/device_state.h"
#include "device/recording_loop_flags.h"

namespace spiro::device {

struct StandaloneSetup {
    std::int32_t sample_rate = 335;
    std::uint8_t hardware_version = core::kSixtyFiveByteGeneration;
    core::WorkMode work_mode = core::WorkMode::testing;
    core::TestType test_type = core::TestType::fvc;
    std::int32_t pressure = 760, room_temp = 22, flow_temp = 32;
    std::array<double, 5> exp_coef{}, ins_coef{};
    FlowSwitches flow;  // flow_table is filled from the expiratory polynomial when table mode is on
};

enum class TestEnd { none, sample_limit, mvv };

class StandaloneAcquisition {
  public:
    explicit StandaloneAcquisition(const StandaloneSetup& setup);

    // Start's part for acquisition: session coefficients, continuation records, BTPS factors, a dropped
    // ring, reset working state and a record with room for the whole test.
    void start();
    // The report handler's step for one report (data bytes without the report id).
    void receive(std::span<const std::uint8_t> data);
    void tick();

    const core::ses& session() const { return session_; }
    const DeviceState& device() const { return device_; }
    const TestLoop& loop() const { return loop_; }
    const core::test_record& test() const { return session_.test(session_.next_test); }
    // Hands the recorded test over (its samples, volume and flow), leaving an empty record behind.
    core::test_record take_test() { return std::move(session_.test(session_.next_test)); }
    TestEnd end() const { return hooks_.end; }
    int link_resets() const { return hooks_.resets; }

  private:
    struct Hooks : NoAcquisitionHooks {
        explicit Hooks(TestLoop& loop) : loop(loop) {}
        void reset_hid() override { ++resets; }
        void analyse_at_sample_limit(std::int32_t) override { end = TestEnd::sample_limit; }
        void click_end_test() override {
            if (loop.test_finished == 1) return;
            end = TestEnd::mvv;
            loop.test_finished = 1;
        }
        TestLoop& loop;
        TestEnd end = TestEnd::none;
        int resets = 0;
    };

    StandaloneSetup setup_;
    core::ses session_;
    core::StoreState store_;
    DeviceState device_;
    TestLoop loop_;
    AcquisitionInputs inputs_;
    FlowTable flow_table_{};
    Hooks hooks_{loop_};
    LiveFeedbackSink sink_;
    OutputReport out_{};
    AcquisitionContext context_{session_, store_, device_, loop_, inputs_, hooks_, sink_};
};

}  // namespace spiro::device
