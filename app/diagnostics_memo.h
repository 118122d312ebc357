#pragma once
// The diagnostics memo as the device routines and the negotiation write it. The memo keeps its newest lines
// and the negotiation's sample-rate text, and hands each to the diagnostics window once it is attached (the
// window may be made after the negotiation ran).
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device/command_link.h"

namespace spiro::app {

class DiagnosticsMemo : public device::CommsLog {
  public:
    static constexpr std::size_t kKeptLines = 1000;

    void add_line(std::string_view line) override {
        if (lines_.size() == kKeptLines) lines_.pop_front();
        lines_.emplace_back(line);
        if (view_ != nullptr) view_->add_line(line);
    }
    const std::deque<std::string>& lines() const { return lines_; }

    // The window that shows the lines (none: kept only); it is given the lines and the sample-rate text
    // kept so far. It must outlive this memo or be detached first.
    void set_view(device::CommsLog* view, std::function<void(std::string_view)> show_sample_rate) {
        view_ = view;
        show_sample_rate_ = std::move(show_sample_rate);
        if (view_ != nullptr) {
            for (const std::string& line : lines_) view_->add_line(line);
        }
        if (show_sample_rate_ && sample_rate_) show_sample_rate_(*sample_rate_);
    }
    // "sample rate: " and the rate, from the negotiation.
    void show_sample_rate(std::string_view text) {
        sample_rate_ = std::string(text);
        if (show_sample_rate_) show_sample_rate_(text);
    }

  private:
    std::deque<std::string> lines_;
    std::optional<std::string> sample_rate_;
    device::CommsLog* view_ = nullptr;
    std::function<void(std::string_view)> show_sample_rate_;
};

}  // namespace spiro::app
