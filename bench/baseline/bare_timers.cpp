// The bare baseline of the idle workstation: a Qt program that shows one empty window of the main window's
// size and runs the timers that the idle workstation runs, each doing nothing. What it costs is what the
// event loop's wakeups cost on this machine before any work; measure it beside the workstation in the same
// minutes (scripts/measure-workstation.sh with MEASURE_PROGRAM=build/bench/spiro_bare_timers).
//   spiro_bare_timers              the timers of a workstation with no device attached
//   spiro_bare_timers --spirometer the timers of a workstation with a spirometer attached
// With a spirometer the acquisition tick runs 10 ms after each tick returned, the LED timer 200 ms and the
// climate display 100 ms after each of their ticks (the display shows the spirometer's charge current and
// gauges), all precise, as the workstation's threaded timers do; the message timers of
// the main window and the device poll are plain Qt timers of 100, 200 and 500 ms, with or without one.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <functional>

#include "bare_main_window.h"

namespace {

// Runs `tick` `rest` after each previous tick returned: one precise single-shot timer, started again when
// each tick returns, as the workstation's timers are (no timer object made per tick).
void rearm_after(QObject* owner, std::chrono::milliseconds rest, const std::function<void()>& tick) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, rest, tick] {
        tick();
        timer->start(rest);
    });
    timer->start(rest);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool spirometer = argc > 1 && std::strcmp(argv[1], "--spirometer") == 0;
    QWidget window;
    spiro::bench::show_bare_main_window(window, QStringLiteral("bare timers"),
                                        spiro::bench::BareWindowShow::normal);

    int ticks = 0;  // the handlers' only work, so that they are not left out
    const auto nothing = [&ticks] { ++ticks; };
    QTimer device_timer;
    QTimer stroke_timer;
    QTimer poll_timer;
    for (auto [timer, interval] : {std::pair{&device_timer, 100}, {&stroke_timer, 200}, {&poll_timer, 500}}) {
        timer->setInterval(interval);
        QObject::connect(timer, &QTimer::timeout, &window, nothing);
        timer->start();
    }
    if (spirometer) {
        rearm_after(&window, std::chrono::milliseconds(10), nothing);   // the acquisition tick
        rearm_after(&window, std::chrono::milliseconds(200), nothing);  // the LED timer
        rearm_after(&window, std::chrono::milliseconds(100), nothing);  // the climate display
    }
    return QApplication::exec();
}
