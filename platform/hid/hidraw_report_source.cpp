/*
 * Reads input reports from a hidraw node opened non-blocking, paired with an eventfd that another
 * thread can signal to end a wait. wait blocks in poll on both descriptors and reports woken,
 * readable or gone. take reads one report and splits off the id byte when reports are numbered.
 * discard_queued drains what the kernel has queued for this reader.
 */
#include "platform/hid/hidraw_report_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace spiro::platform::hid {
namespace {

// A flush reads at most this many reports; the kernel keeps far fewer per reader.
constexpr int kMaxDiscardedReports = 1024;

}  // namespace

std::unique_ptr<HidrawReportSource> HidrawReportSource::open(const std::string& path, bool numbered) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The counter starts at 0 and is non-blocking, so neither wake nor the read in wait can block.
    const int wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HidrawReportSource>(new HidrawReportSource(fd, wake_fd, numbered));
}

HidrawReportSource::~HidrawReportSource() {
    ::close(fd_);
    ::close(wake_fd_);
}

ReportSource::Readiness HidrawReportSource::wait() {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    // The timeout is infinite. A signal that interrupts poll just restarts it; any other failure
    // ends reading.
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR) return Readiness::gone;
    }
    // The wake is checked before the node, so a pending wake wins even when a report is also
    // waiting.
    if ((fds[1].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        // Reading resets the eventfd counter to zero, so several wakes collapse into one woken
        // result.
        if (::read(wake_fd_, &count, sizeof count) < 0) {
            // Nothing to do: the counter was already read by an earlier wait.
        }
        return Readiness::woken;
    }
    // An error or hangup on the node, as when the device is removed, ends reading.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Readiness::gone;
    return Readiness::readable;
}

void HidrawReportSource::wake() {
    const std::uint64_t one = 1;
    if (::write(wake_fd_, &one, sizeof one) < 0) {
        // The counter is already non-zero, so the waiter wakes anyway.
    }
}

ReportSource::Take HidrawReportSource::take(InputReport& report) {
    for (;;) {
        const ssize_t length = ::read(fd_, buffer_.data(), buffer_.size());
        if (length < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Take::empty;
            return Take::gone;
        }
        if (length == 0) return Take::empty;
        const auto size = static_cast<std::size_t>(length);
        // With numbered reports, byte 0 is the id: 65 bytes read give id buffer_[0] and 64 data
        // bytes. Without them, the id is 0 and every byte is data.
        if (numbered_) {
            report.assign(buffer_[0], std::span<const std::uint8_t>(buffer_.data() + 1, size - 1));
        } else {
            report.assign(0, std::span<const std::uint8_t>(buffer_.data(), size));
        }
        return Take::taken;
    }
}

void HidrawReportSource::discard_queued() {
    for (int i = 0; i < kMaxDiscardedReports; ++i) {
        const ssize_t length = ::read(fd_, buffer_.data(), buffer_.size());
        // EINTR retries, and each retry still counts toward the limit. The loop stops at the first
        // empty or failed read, or after kMaxDiscardedReports reads.
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;
    }
}

}  // namespace spiro::platform::hid
