#pragma once
// The live feedback's prompts and progress into the status line and progress bar the main window shows
// (`StaticText3`, `JvSpecialProgress1`); the drawing calls go on to the live graphs, when there are any.
#include "core/workstation.h"
#include "device/live_feedback.h"

namespace spiro::testing {

class StatusLineFeedback : public device::LiveFeedbackSink {
  public:
    explicit StatusLineFeedback(core::Workstation& ws) : ws_(ws) {}
    // The live graphs; none until they are set.
    void set_graphs(device::LiveFeedbackSink* graphs) { graphs_ = graphs; }

    void progress_phase(device::ProgressPhase phase) override;
    void progress(std::int32_t position) override;
    void status_prompt(device::StatusPrompt prompt, std::int32_t number) override;
    void flow_formula(device::FlowFormula formula) override;
    void show_test_data() override;
    void show_info(bool first_draw) override;
    void plot(const device::LivePoint& point) override;
    void raw_signal(const device::RawSignal& signal) override;

    device::ProgressPhase phase() const { return phase_; }

  private:
    core::Workstation& ws_;
    device::LiveFeedbackSink* graphs_ = nullptr;
    device::ProgressPhase phase_ = device::ProgressPhase::recording;
};

}  // namespace spiro::testing
