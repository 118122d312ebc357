#pragma once
// The kernel's input queue of one hidraw node, read by a device's read thread. The node is opened for this
// reader alone (every open file of a hidraw node gets its own copy of each report), so the read thread and
// the writes of the user-interface thread share no hidapi state.
#include <array>
#include <memory>
#include <string>

#include "platform/hid/report_reader.h"

namespace spiro::platform::hid {

class HidrawReportSource : public ReportSource {
  public:
    // None when the node cannot be opened for reading. `numbered`: the device puts a report id first.
    static std::unique_ptr<HidrawReportSource> open(const std::string& path, bool numbered);
    ~HidrawReportSource() override;

    Readiness wait() override;
    void wake() override;
    Take take(InputReport& report) override;
    void discard_queued() override;

  private:
    HidrawReportSource(int fd, int wake_fd, bool numbered)
        : fd_(fd), wake_fd_(wake_fd), numbered_(numbered) {}

    int fd_;
    int wake_fd_;
    bool numbered_;
    // Room for the longest report the kernel hands out, so that a read never cuts a report.
    std::array<std::uint8_t, 4096> buffer_{};
};

}  // namespace spiro::platform::hid
