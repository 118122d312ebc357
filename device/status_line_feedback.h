#pragma once
// The live feedback's prompts and progress into the status line and progress bar the main window shows
// (`StaticText3`, `JvSpecialProgress1`); the drawing calls go on to the live graphs, when there are any.
#include "core/ui_texts.h"
#include "device/device_link_state.h"
#include "device/live_feedback.h"

namespace spiro::device {

class StatusLineFeedback : public LiveFeedbackSink {
  public:
    // Both must outlive the sink.
    StatusLineFeedback(StatusBar& status_bar, const core::UiTexts& texts) : bar_(status_bar), texts_(texts) {}
    // The live graphs; none until they are set.
    void set_graphs(LiveFeedbackSink* graphs) { graphs_ = graphs; }

    void progress_phase(ProgressPhase phase) override;
    void progress(std::int32_t position) override;
    void status_prompt(StatusPrompt prompt, std::int32_t number) override;
    void flow_formula(FlowFormula formula) override;
    void show_test_data() override;
    void show_info(bool first_draw) override;
    void plot(const LivePoint& point) override;
    void raw_signal(const RawSignal& signal) override;
    void tick_ended() override;

  private:
    StatusBar& bar_;
    const core::UiTexts& texts_;
    LiveFeedbackSink* graphs_ = nullptr;
};

}  // namespace spiro::device
