/*
 * Writes the live feedback into the status line and progress bar, and forwards every call to the
 * graphs sink when one is set. Only the phase, progress and prompt calls change the bar; the rest
 * only pass through.
 */
#include "device/status_line_feedback.h"

#include <algorithm>

namespace spiro::device {

void StatusLineFeedback::progress_phase(ProgressPhase phase) {
    bar_.progress_baseline = phase == ProgressPhase::baseline ? 1 : 0;
    if (graphs_ != nullptr) graphs_->progress_phase(phase);
}

void StatusLineFeedback::progress(std::int32_t position) {
    // The bar keeps 0..100, while the graphs get the unclamped position: 130 gives bar 100 and
    // graphs 130.
    bar_.progress = std::clamp(position, 0, 100);
    if (graphs_ != nullptr) graphs_->progress(position);
}

void StatusLineFeedback::status_prompt(StatusPrompt prompt, std::int32_t number) {
    // The prompt text replaces the status line, and its blue flag is turned off.
    bar_.static_text3 = status_prompt_text(texts_, prompt, number);
    bar_.static_text3_blue = 0;
    if (graphs_ != nullptr) graphs_->status_prompt(prompt, number);
}

void StatusLineFeedback::flow_formula(FlowFormula formula) {
    if (graphs_ != nullptr) graphs_->flow_formula(formula);
}

void StatusLineFeedback::show_test_data() {
    if (graphs_ != nullptr) graphs_->show_test_data();
}

void StatusLineFeedback::show_info(bool first_draw) {
    if (graphs_ != nullptr) graphs_->show_info(first_draw);
}

void StatusLineFeedback::plot(const LivePoint& point) {
    if (graphs_ != nullptr) graphs_->plot(point);
}

void StatusLineFeedback::raw_signal(const RawSignal& signal) {
    if (graphs_ != nullptr) graphs_->raw_signal(signal);
}

void StatusLineFeedback::tick_ended() {
    if (graphs_ != nullptr) graphs_->tick_ended();
}

}  // namespace spiro::device
