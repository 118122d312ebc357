/*
 * Posted tasks become queued calls on the dispatcher's own QObject, so they run later from that
 * object's thread's event loop; each timed task wraps one single-shot QTimer.
 */
#include "platform/qt_ui_dispatcher.h"

#include <QMetaObject>
#include <QTimer>

namespace spiro::platform {

namespace {

class QtTimedTask : public UiDispatcher::TimedTask {
  public:
    explicit QtTimedTask(std::function<void()> task) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [task = std::move(task)] { task(); });
    }
    void arm(std::chrono::milliseconds delay) override { timer_.start(delay); }
    void disarm() override { timer_.stop(); }

  private:
    QTimer timer_;
};

}  // namespace

void QtUiDispatcher::post(std::function<void()> task) {
    // QueuedConnection defers the call to the event loop even when post is called on that thread,
    // so a task never runs inside its caller.
    QMetaObject::invokeMethod(
        &receiver_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

std::unique_ptr<UiDispatcher::TimedTask> QtUiDispatcher::timed_task(std::function<void()> task) {
    return std::make_unique<QtTimedTask>(std::move(task));
}

}  // namespace spiro::platform
