/*
 * Forwards live-feedback events. Progress and prompts are written into the workstation's status
 * bar, and phase changes go both to the bar and to the live graphs. Drawing events go only to the
 * graphs and are dropped while none are set.
 */
#include "testing/status_line_feedback.h"

#include <algorithm>

namespace spiro::testing {

void StatusLineFeedback::progress_phase(device::ProgressPhase phase) {
    phase_ = phase;
    // The bar's baseline flag is 1 only during the baseline phase; the phase itself is kept for
    // phase().
    ws_.device.link.status_bar.progress_baseline = phase == device::ProgressPhase::baseline ? 1 : 0;
    if (graphs_ != nullptr) graphs_->progress_phase(phase);
}

void StatusLineFeedback::progress(std::int32_t position) {
    // Positions outside 0..100 are clamped, so 120 shows as 100 and -5 as 0.
    ws_.device.link.status_bar.progress = std::clamp(position, 0, 100);
}

void StatusLineFeedback::status_prompt(device::StatusPrompt prompt, std::int32_t number) {
    device::StatusBar& bar = ws_.device.link.status_bar;
    bar.static_text3 = device::status_prompt_text(ws_.texts, prompt, number);
    bar.static_text3_blue = 0;
}

void StatusLineFeedback::flow_formula(device::FlowFormula formula) {
    if (graphs_ != nullptr) graphs_->flow_formula(formula);
}

void StatusLineFeedback::show_test_data() {
    if (graphs_ != nullptr) graphs_->show_test_data();
}

void StatusLineFeedback::show_info(bool first_draw) {
    if (graphs_ != nullptr) graphs_->show_info(first_draw);
}

void StatusLineFeedback::plot(const device::LivePoint& point) {
    if (graphs_ != nullptr) graphs_->plot(point);
}

void StatusLineFeedback::raw_signal(const device::RawSignal& signal) {
    if (graphs_ != nullptr) graphs_->raw_signal(signal);
}

}  // namespace spiro::testing
