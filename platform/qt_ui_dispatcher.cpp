#include "platform/qt_ui_dispatcher.h"

#include <QMetaObject>

namespace spiro::platform {

void QtUiDispatcher::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        &receiver_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

}  // namespace spiro::platform
