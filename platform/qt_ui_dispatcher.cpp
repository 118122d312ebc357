#include "platform/qt_ui_dispatcher.h"

#include <QMetaObject>
#include <QTimer>

namespace spiro::platform {

void QtUiDispatcher::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        &receiver_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool QtUiDispatcher::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
    QTimer::singleShot(delay, Qt::PreciseTimer, &receiver_, [task = std::move(task)] { task(); });
    return true;
}

}  // namespace spiro::platform
