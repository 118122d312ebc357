#include "app/first_paint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <utility>
#include <vector>

namespace spiro::app {

namespace {

constexpr const char* kWatchName = "first paint watch";

// Watches the widget's events; at its first paint it queues its handlers, in the order they were given,
// to run after the painting and the flush to the screen that follow in the same pass, and then goes. One
// watch per widget, so that the first handler given (the start-up probe's clock) runs first.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(QWidget& widget) : QObject(&widget), widget_(widget) {
        setObjectName(QString::fromLatin1(kWatchName));
        widget.installEventFilter(this);
    }

    void add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint && !handlers_.empty()) {
            widget_.removeEventFilter(this);
            setObjectName(QString());  // a handler given from now on waits for the next paint
            QTimer::singleShot(0, &widget_, [handlers = std::move(handlers_)] {
                for (const auto& handler : handlers) handler();
            });
            handlers_.clear();
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& widget_;
    std::vector<std::function<void()>> handlers_;
};

}  // namespace

void after_first_paint(QWidget& widget, std::function<void()> handler) {
    auto* watch = static_cast<FirstPaintWatch*>(
        widget.findChild<QObject*>(QString::fromLatin1(kWatchName), Qt::FindDirectChildrenOnly));
    if (watch == nullptr) watch = new FirstPaintWatch(widget);
    watch->add(std::move(handler));
}

}  // namespace spiro::app
