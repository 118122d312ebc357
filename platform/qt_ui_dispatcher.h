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
    // A precise single-shot timer of the event loop: no thread wakes before the task is due.
    bool post_after(std::chrono::milliseconds delay, std::function<void()> task) override;

  private:
    QObject receiver_;
};

}  // namespace spiro::platform
