#pragma once
// A dispatcher for tests and tools without an event loop: posted tasks wait in a queue until the thread
// that plays the user-interface thread runs them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/time_service.h"
#include "platform/ui_dispatcher.h"

namespace spiro::platform {

class QueuedDispatcher : public UiDispatcher {
  public:
    void post(std::function<void()> task) override;
    // Runs the tasks queued now (and any they queue); returns how many ran.
    int run_pending();
    // Runs tasks as they arrive for `duration` of real time.
    void run_for(Milliseconds duration);
    int queued() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace spiro::platform
