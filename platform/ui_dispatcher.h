#pragma once
// Hands work from a worker thread to the user-interface thread, where everything of the program's own runs.
#include <chrono>
#include <functional>

namespace spiro::platform {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // Queues `task` to run on the user-interface thread. Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Runs `task` on the user-interface thread once `delay` has passed, never earlier; call it on that
    // thread. False when this dispatcher has no clock of its own (nothing is queued then): the caller keeps
    // its own thread to wait.
    virtual bool post_after(std::chrono::milliseconds /*delay*/, std::function<void()> /*task*/) {
        return false;
    }
};

}  // namespace spiro::platform
