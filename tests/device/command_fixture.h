#pragma once
// A recording stand-in for the bound spirometer and the waits: every flush, write, message processing and
// sleep goes into one trace, so tests compare a routine's whole send discipline with the expected
// sequence. Writes can be made to fail; a responder run at each message processing can answer requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/device_commands.h"
#include "platform/time_service.h"

namespace spiro::device::command_test {

class RecordingDevice : public CommandLink, public platform::TimeService, public CommsLog {
  public:
    void flush_input_queue() override { trace.push_back("F"); }
    bool write_output_report(std::span<const std::uint8_t> report) override {
        const bool ok = fail_next_writes == 0;
        if (!ok) --fail_next_writes;
        trace.push_back(ok ? "W" : "W!");
        writes.emplace_back(report.begin(), report.end());
        if (ok) accepted.emplace_back(report.begin(), report.end());
        return ok;
    }
    void process_events() override {
        trace.push_back("M");
        if (responder) responder();
    }
    void sleep(std::chrono::milliseconds duration) override {
        trace.push_back("S" + std::to_string(duration.count()));
        slept += duration;
    }
    // Not used by the command routines: a wait that handles messages would show as "P<n>".
    void wait(std::chrono::milliseconds duration) override {
        trace.push_back("P" + std::to_string(duration.count()));
        slept += duration;
    }
    platform::Milliseconds elapsed() override { return slept; }
    platform::LocalDateTime local_now() override { return {}; }
    void add_line(std::string_view line) override { memo.emplace_back(line); }

    std::string trace_text() const {
        std::string text;
        for (const auto& t : trace) text += (text.empty() ? "" : " ") + t;
        return text;
    }
    void clear() {
        trace.clear();
        writes.clear();
        accepted.clear();
        memo.clear();
    }

    std::vector<std::string> trace;
    std::vector<std::vector<std::uint8_t>> writes;    // every write, as handed over
    std::vector<std::vector<std::uint8_t>> accepted;  // the writes that succeeded
    std::vector<std::string> memo;
    std::chrono::milliseconds slept{0};
    int fail_next_writes = 0;
    std::function<void()> responder;
};

// A DeviceCommands wired to a RecordingDevice, with its own memory, output report and status line.
struct CommandFixture {
    OutputReportBuffer out{};
    DeviceMemory memory;
    RecordingDevice device;
    std::string status_line;
    std::uint8_t app_closing = 0;
    DeviceCommands commands{CommandContext{out, memory, device, device, status_line, device, app_closing}};
};

// A 65- or 9-byte report with the given bytes from report byte 0 on, the rest 0.
inline std::vector<std::uint8_t> report_of(std::size_t length,
                                           std::initializer_list<std::pair<int, int>> bytes) {
    std::vector<std::uint8_t> r(length, 0);
    for (const auto& [k, v] : bytes) r.at(static_cast<std::size_t>(k)) = static_cast<std::uint8_t>(v);
    return r;
}

}  // namespace spiro::device::command_test
