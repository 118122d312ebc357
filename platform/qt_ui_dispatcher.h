#pragma once
// Runs posted tasks from Qt's event loop of the thread that created the dispatcher.
#include <QObject>

#include "platform/ui_dispatcher.h"

namespace spiro::platform {

class QtUiDispatcher : public UiDispatcher {
  public:
    // Create it on the user-interface thread. Tasks still queued when it is destroyed are dropped.
    QtUiDispatcher() = default;
    void post(std::function<void()> task) override;
    // One precise single-shot QTimer of the event loop, kept for the task's life and started again at each
    // arming: no thread wakes before the task is due, and no timer object is made per run.
    std::unique_ptr<TimedTask> timed_task(std::function<void()> task) override;

  private:
    QObject receiver_;
};

}  // namespace spiro::platform
