#pragma once
// Hands work from a worker thread to the user-interface thread, where everything of the program's own runs.
#include <chrono>
#include <functional>
#include <memory>

namespace spiro::platform {

class UiDispatcher {
public:
    // A task of the user-interface thread that runs once each time it is armed, when the delay it was
    // armed with has passed (never earlier). Made once and armed again and again: arming allocates nothing,
    // so a timer that ticks a hundred times a second costs no more than its wakeups. Use it on the
    // user-interface thread only; destroying it disarms it.
    class TimedTask {
      public:
        virtual ~TimedTask() = default;
        // Runs the task once `delay` from now; an arming not yet run is replaced.
        virtual void arm(std::chrono::milliseconds delay) = 0;
        // The armed run, if any, does not happen.
        virtual void disarm() = 0;
    };

    virtual ~UiDispatcher() = default;
    // Queues `task` to run on the user-interface thread. Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
    // A timed task of `task` on this dispatcher's clock; call it on the user-interface thread. None when
    // this dispatcher has no clock of its own: the caller keeps its own thread to wait.
    virtual std::unique_ptr<TimedTask> timed_task(std::function<void()> /*task*/) { return nullptr; }
};

}  // namespace spiro::platform
