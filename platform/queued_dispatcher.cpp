/*
 * Any thread fills a mutex-guarded queue; the thread playing the user-interface thread empties it
 * with run_pending or run_for.
 */
#include "platform/queued_dispatcher.h"

#include <chrono>

namespace spiro::platform {

void QueuedDispatcher::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    arrived_.notify_all();
}

int QueuedDispatcher::run_pending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock, so it may post more; this same loop takes those before
        // returning.
        task();
        ++ran;
    }
}

void QueuedDispatcher::run_for(Milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        {
            std::unique_lock lock(mutex_);
            // Wakes on a post or at the deadline; after a timeout run_pending finds nothing and
            // the while condition ends the loop.
            arrived_.wait_until(lock, until, [this] { return !tasks_.empty(); });
        }
        run_pending();
    }
}

int QueuedDispatcher::queued() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(tasks_.size());
}

}  // namespace spiro::platform
