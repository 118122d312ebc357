#pragma once
// The input queue of one simulated device object: what the kernel's queue is to a hidraw device. It holds
// at most `capacity` reports; a report that arrives at a full queue is dropped and counted, as hidraw does.
// Each report carries the bus's sequence number, so that reports of several devices can be delivered in the
// order they were sent.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/hid/report_reader.h"

namespace spiro::platform::hid {

class SimulatedInputQueue {
  public:
    explicit SimulatedInputQueue(std::size_t capacity) : capacity_(capacity) {}

    void push(std::uint64_t sequence, std::uint8_t report_id, std::span<const std::uint8_t> data);
    // Sequence number of the oldest queued report; none when empty.
    std::optional<std::uint64_t> front_sequence() const;
    bool take(InputReport& report);
    void discard_queued();
    std::size_t size() const;
    std::uint64_t dropped() const;

    // Read-thread side.
    ReportSource::Readiness wait();
    void wake();
    // The device went away: a waiting reader ends.
    void close();

  private:
    struct Entry {
        std::uint64_t sequence;
        InputReport report;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> entries_;
    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
    bool woken_ = false;
    bool closed_ = false;
};

// Lets a read thread read a simulated device's queue.
class SimulatedQueueSource : public ReportSource {
  public:
    explicit SimulatedQueueSource(std::shared_ptr<SimulatedInputQueue> queue) : queue_(std::move(queue)) {}

    Readiness wait() override { return queue_->wait(); }
    void wake() override { queue_->wake(); }
    Take take(InputReport& report) override;
    void discard_queued() override { queue_->discard_queued(); }

  private:
    std::shared_ptr<SimulatedInputQueue> queue_;
};

}  // namespace spiro::platform::hid
