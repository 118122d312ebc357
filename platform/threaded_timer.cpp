#include "platform/threaded_timer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace spiro::platform {

struct ThreadedTimer::Shared {
    Handler handler;
    std::atomic<std::int64_t> interval_ms{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;  // guards failure and report
    std::string failure;
    ErrorReport report;
};

struct ThreadedTimer::Run {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool tick_done = false;
};

ThreadedTimer::ThreadedTimer(UiDispatcher& ui, std::string name, Milliseconds interval, Handler handler)
    : ui_(ui), name_(std::move(name)), shared_(std::make_shared<Shared>()) {
    shared_->handler = std::move(handler);
    set_interval(interval);
    // With a dispatcher that keeps time itself the ticks are timed on the user-interface thread: no thread
    // of ours wakes between ticks. Otherwise a thread of our own sleeps between them.
    timed_ = ui_.timed_task([this] { timed_tick(); });
}

ThreadedTimer::~ThreadedTimer() {
    *alive_ = false;
    stop();
}

namespace {

// The rest before the next tick: the interval in whole 10 ms steps, at least one.
std::chrono::milliseconds rest_of(std::int64_t interval_ms) {
    const std::int64_t step = ThreadedTimer::kStep.count();
    return std::chrono::milliseconds(step * std::max<std::int64_t>(1, (interval_ms + step - 1) / step));
}

}  // namespace

void ThreadedTimer::start() {
    if (enabled() || failed()) return;
    if (timed_) {
        timed_running_ = true;
        ++timed_starts_;
        timed_->arm(rest_of(shared_->interval_ms));
        return;
    }
    join_thread();  // a thread that ended after a handler error
    run_ = std::make_shared<Run>();
    thread_ = std::thread(&ThreadedTimer::thread_loop, this, run_);
}

void ThreadedTimer::timed_tick() {
    if (!timed_running_) return;  // stopped while this tick waited
    const std::uint64_t starts = timed_starts_;
    const std::shared_ptr<bool> alive = alive_;
    const bool handled = call_handler(*shared_);
    if (!*alive) return;  // the handler destroyed its own timer
    if (!handled) {
        timed_running_ = false;
        timed_->disarm();  // a restart inside the handler may have armed it
        report_failure(*shared_, name_);
        return;
    }
    if (timed_running_ && timed_starts_ == starts) timed_->arm(rest_of(shared_->interval_ms));
}

bool ThreadedTimer::call_handler(Shared& shared) {
    try {
        shared.handler();
        return true;
    } catch (const std::exception& error) {
        std::lock_guard lock(shared.mutex);
        shared.failure = error.what();
    } catch (...) {
        std::lock_guard lock(shared.mutex);
        shared.failure = "unknown error";
    }
    shared.failed = true;
    return false;
}

void ThreadedTimer::report_failure(Shared& shared, const std::string& name) {
    ErrorReport report;
    std::string failure;
    {
        std::lock_guard lock(shared.mutex);
        report = shared.report;
        failure = shared.failure;
    }
    if (report) report(name, failure);
}

void ThreadedTimer::run_handler(Run& run, Shared& shared, const std::string& name) {
    const bool ended = !call_handler(shared);
    {
        std::lock_guard lock(run.mutex);
        run.tick_done = true;
        if (ended) run.stop = true;
    }
    run.changed.notify_all();
    if (ended) report_failure(shared, name);
}

void ThreadedTimer::stop() {
    if (timed_) {
        if (!timed_running_) return;
        timed_running_ = false;
        timed_->disarm();
        return;
    }
    if (run_) {
        {
            std::lock_guard lock(run_->mutex);
            run_->stop = true;
        }
        run_->changed.notify_all();
    }
    join_thread();
    run_.reset();
}

bool ThreadedTimer::enabled() const {
    if (timed_) return timed_running_;
    if (!run_) return false;
    std::lock_guard lock(run_->mutex);
    return !run_->stop;
}

void ThreadedTimer::set_interval(Milliseconds interval) {
    shared_->interval_ms = interval.count();
}

Milliseconds ThreadedTimer::interval() const {
    return Milliseconds(shared_->interval_ms.load());
}

void ThreadedTimer::set_error_report(ErrorReport report) {
    std::lock_guard lock(shared_->mutex);
    shared_->report = std::move(report);
}

bool ThreadedTimer::failed() const {
    return shared_->failed;
}

std::string ThreadedTimer::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

void ThreadedTimer::join_thread() {
    if (thread_.joinable()) thread_.join();
}

void ThreadedTimer::thread_loop(std::shared_ptr<Run> run) {
    std::shared_ptr<Shared> shared = shared_;
    const std::string name = name_;
    for (;;) {
        // Sleep the interval in 10 ms steps (at least one), waking at once when stopped.
        const std::int64_t steps = rest_of(shared->interval_ms) / kStep;
        for (std::int64_t i = 0; i < steps; ++i) {
            std::unique_lock lock(run->mutex);
            if (run->changed.wait_for(lock, kStep, [&] { return run->stop; })) return;
        }
        {
            std::lock_guard lock(run->mutex);
            if (run->stop) return;
            run->tick_done = false;
        }
        ui_.post([run, shared, name] {
            {
                std::lock_guard lock(run->mutex);
                if (run->stop) return;  // stopped while this tick waited: drop it
            }
            run_handler(*run, *shared, name);
        });
        std::unique_lock lock(run->mutex);
        run->changed.wait(lock, [&] { return run->tick_done || run->stop; });
        if (run->stop) return;
    }
}

}  // namespace spiro::platform
