#include "platform/hid/report_reader.h"

#include <algorithm>

namespace spiro::platform::hid {

void InputReport::assign(std::uint8_t id, std::span<const std::uint8_t> bytes) {
    report_id = id;
    const std::size_t kept = std::min(bytes.size(), data.size());
    std::copy_n(bytes.begin(), kept, data.begin());
    size = static_cast<std::uint8_t>(kept);
}

// Shared by the reader object, its thread and the hand-over tasks it posts, so that a task that runs after
// the reader is gone finds valid state (and does nothing).
struct ReportReader::Shared {
    std::mutex mutex;
    std::condition_variable handed_over;
    std::unique_ptr<ReportSource> source;  // released by the read thread when it ends
    UiDispatcher* dispatcher = nullptr;
    InputReportCallback callback;  // never changed after the start

    bool stopping = false;
    bool awaiting = false;    // `pending` waits for its hand-over
    bool delivering = false;  // the callback runs with a copy of `pending`
    InputReport pending;
    std::atomic<bool> ended{false};
    std::atomic<std::uint64_t> delivered{0};

    // Runs on the user-interface thread (or inline in the read thread with a direct dispatcher).
    void deliver() {
        InputReport report;
        {
            std::lock_guard lock(mutex);
            if (!awaiting || delivering || stopping) return;
            report = pending;
            delivering = true;
        }
        bool failed = false;
        try {
            callback(report.report_id, report.bytes());
        } catch (...) {
            // A handler error ends this device's read thread; the program notices the silence and
            // resets the link.
            failed = true;
        }
        {
            std::lock_guard lock(mutex);
            delivering = false;
            awaiting = false;
            if (failed) {
                stopping = true;
                if (source) source->wake();
            } else {
                delivered.fetch_add(1, std::memory_order_relaxed);
            }
        }
        handed_over.notify_all();
    }
};

ReportReader::ReportReader(std::unique_ptr<ReportSource> source, UiDispatcher& dispatcher,
                           InputReportCallback callback)
    : shared_(std::make_shared<Shared>()) {
    shared_->source = std::move(source);
    shared_->dispatcher = &dispatcher;
    shared_->callback = std::move(callback);
    thread_ = std::thread(&ReportReader::run, shared_);
}

ReportReader::~ReportReader() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        if (shared_->source) shared_->source->wake();
    }
    shared_->handed_over.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void ReportReader::flush() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->awaiting && !shared_->delivering) {
        shared_->awaiting = false;
        shared_->handed_over.notify_all();
    }
    if (shared_->source) shared_->source->discard_queued();
}

bool ReportReader::ended() const {
    return shared_->ended.load();
}

std::uint64_t ReportReader::delivered() const {
    return shared_->delivered.load();
}

void ReportReader::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    while (!s.stopping) {
        // Only this thread releases the source, so it may wait on it without the lock.
        lock.unlock();
        const auto readiness = s.source->wait();
        lock.lock();
        if (readiness == ReportSource::Readiness::gone || s.stopping) break;
        // Taking a report and marking it pending happen under the lock, so a flush sees either the report
        // still queued or pending, never neither.
        const auto took = s.source->take(s.pending);
        if (took == ReportSource::Take::gone) break;
        if (took == ReportSource::Take::empty) continue;
        s.awaiting = true;
        lock.unlock();
        s.dispatcher->post([shared] { shared->deliver(); });
        lock.lock();
        s.handed_over.wait(lock, [&s] { return !s.awaiting || s.stopping; });
    }
    s.source.reset();
    s.ended = true;
}

}  // namespace spiro::platform::hid
