#pragma once
// Dispatchers for the HID layer's tests: one that runs a hand-over at once on the read thread, and one that
// keeps hand-overs until the test thread, playing the user-interface thread, runs them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_dispatcher.h"

namespace spiro::test {

class InlineDispatcher : public platform::UiDispatcher {
  public:
    void post(std::function<void()> task) override { task(); }
};

class HeldDispatcher : public platform::UiDispatcher {
  public:
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_all();
    }
    // Waits until at least one task was posted (or the time is up); returns whether one is queued.
    bool wait_for_task(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
    }
    int run_pending() {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) return ran;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
            ++ran;
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace spiro::test
