#pragma once
// What the device command routines need around them besides the time service: the bound spirometer (flush
// its input queue, write one output report) and the diagnostics memo.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace spiro::device {

// The one output-report buffer shared by every command: report id (always 0) and 64 bytes.
inline constexpr int kOutputReportSize = 65;
using OutputReportBuffer = std::array<std::uint8_t, kOutputReportSize>;

// The bound spirometer as the commands use it.
class CommandLink {
  public:
    virtual ~CommandLink() = default;
    // Discards the input reports received but not yet handed to the report handler.
    virtual void flush_input_queue() = 0;
    // Writes one output report (report id first) synchronously; false when the write failed or no
    // spirometer is bound.
    virtual bool write_output_report(std::span<const std::uint8_t> report) = 0;
};

// The diagnostics window's memo.
class CommsLog {
  public:
    virtual ~CommsLog() = default;
    virtual void add_line(std::string_view line) = 0;
};

// A memo that keeps nothing, for callers without a diagnostics window.
class NullCommsLog : public CommsLog {
  public:
    void add_line(std::string_view) override {}
};

}  // namespace spiro::device
