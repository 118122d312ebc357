#pragma once
// Hands work from a worker thread to the user-interface thread, where everything of the program's own runs.
#include <functional>

namespace spiro::platform {

class UiDispatcher {
  public:
    virtual ~UiDispatcher() = default;
    // Queues `task` to run on the user-interface thread. Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
};

}  // namespace spiro::platform
