#include "app/first_paint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace spiro::app {

namespace {

// Watches the widget's events; at its first paint it queues the handler, which runs after the painting
// and the flush to the screen that follow in the same pass, and then goes.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget& widget, std::function<void()> handler)
        : QObject(&widget), widget_(widget), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint && handler_) {
            widget_.removeEventFilter(this);
            QTimer::singleShot(0, &widget_, std::move(handler_));
            handler_ = nullptr;
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& widget_;
    std::function<void()> handler_;
};

}  // namespace

void after_first_paint(QWidget& widget, std::function<void()> handler) {
    widget.installEventFilter(new FirstPaintWatch(widget, std::move(handler)));
}

}  // namespace spiro::app
