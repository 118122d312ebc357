#include "platform/qt_time_service.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace spiro::platform {

QtTimeService::QtTimeService() {
    clock_.start();
}

Milliseconds QtTimeService::elapsed() {
    return Milliseconds(clock_.elapsed());
}

LocalDateTime QtTimeService::local_now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

void QtTimeService::process_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtTimeService::wait(Milliseconds duration) {
    if (!QCoreApplication::instance()) {
        sleep(duration);
        return;
    }
    const auto until = elapsed() + duration;
    // A nested loop returns at once while the application is quitting; the outer loop covers that case.
    while (elapsed() < until) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>((until - elapsed()).count()), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        if (loop.exec() != 0) {
            sleep(until - elapsed());
            break;
        }
    }
}

void QtTimeService::wait_until(const std::function<bool()>& done, Milliseconds step) {
    if (done()) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!QCoreApplication::instance() || dispatcher == nullptr) {
        TimeService::wait_until(done, step);
        return;
    }
    // Whatever makes `done` hold is a handled message; the loop looks once each batch of them is through.
    QEventLoop loop;
    const QMetaObject::Connection looking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&loop, &done] {
            if (done()) loop.quit();
        });
    const int result = loop.exec();
    QObject::disconnect(looking);
    // A nested loop returns at once while the application is quitting: wait as before, step by step.
    if (result != 0) TimeService::wait_until(done, step);
}

void QtTimeService::sleep(Milliseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace spiro::platform
