/*
 * Holds a bounded first-in-first-out queue of sequenced input reports for one simulated device.
 * push fills it and take empties it, and one mutex guards the entries, the drop count and the
 * woken and closed flags. A read thread blocks in wait until a report, a wake or a close arrives.
 * Every change notifies the condition variable after the lock is released.
 */
#include "platform/hid/simulated_input_queue.h"

namespace spiro::platform::hid {

void SimulatedInputQueue::push(std::uint64_t sequence, std::uint8_t report_id,
                               std::span<const std::uint8_t> data) {
    {
        std::lock_guard lock(mutex_);
        // After close, pushes are ignored without counting a drop.
        if (closed_) return;
        // With a capacity of 0, every report is dropped and counted.
        if (entries_.size() >= capacity_) {
            ++dropped_;
            return;
        }
        entries_.push_back({sequence, {}});
        entries_.back().report.assign(report_id, data);
    }
    changed_.notify_all();
}

std::optional<std::uint64_t> SimulatedInputQueue::front_sequence() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    return entries_.front().sequence;
}

bool SimulatedInputQueue::take(InputReport& report) {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return false;
    report = entries_.front().report;
    entries_.pop_front();
    return true;
}

void SimulatedInputQueue::discard_queued() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::size_t SimulatedInputQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::uint64_t SimulatedInputQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

ReportSource::Readiness SimulatedInputQueue::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !entries_.empty() || woken_ || closed_; });
    // A wake takes precedence over queued reports and is cleared here, so it ends only the next
    // wait.
    if (woken_) {
        woken_ = false;
        return ReportSource::Readiness::woken;
    }
    if (!entries_.empty()) return ReportSource::Readiness::readable;
    // Reached only when closed and empty, since close also clears the queue.
    return ReportSource::Readiness::gone;
}

void SimulatedInputQueue::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void SimulatedInputQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        entries_.clear();
    }
    changed_.notify_all();
}

ReportSource::Take SimulatedQueueSource::take(InputReport& report) {
    return queue_->take(report) ? Take::taken : Take::empty;
}

}  // namespace spiro::platform::hid
