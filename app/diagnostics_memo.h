#pragma once
// The diagnostics memo as the device routines and the negotiation write it. The diagnostics window does not
// show it yet, so the memo keeps its newest lines for whoever looks (tests, a later window).
#include <cstddef>
#include <deque>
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
    }
    const std::deque<std::string>& lines() const { return lines_; }

  private:
    std::deque<std::string> lines_;
};

}  // namespace spiro::app
