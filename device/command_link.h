#pragma once
// What the device command routines need around them: the bound spirometer (flush its input queue, write
// one output report), the waits that keep processing window messages, the status line and the
// diagnostics memo. The program implements them over the HID layer and the time service; tests implement
// them in virtual time.
#include <array>
#include <chrono>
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

// The fixed waits of the command routines. Reports that arrive meanwhile are decoded while messages are
// processed (the acquisition tick runs there), never during a sleep.
class CommandWaits {
  public:
    virtual ~CommandWaits() = default;
    // Handles the window messages pending now (timers, device reports, input).
    virtual void process_messages() = 0;
    // Waits without handling anything.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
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
