#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <thread>

#include "platform/qt_time_service.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/threaded_timer.h"
#include "support/own_qt_application.h"

namespace spiro::platform {
namespace {

using namespace std::chrono_literals;

// Each test runs inside its own Qt application, with the program's time service and dispatcher over it.
class QtTimeAndDispatch : public ::testing::Test, protected test::OwnQtApplication<QCoreApplication> {
  protected:
    QtTimeService time;
    QtUiDispatcher ui;
};

// A wait of the program's time service keeps Qt's event loop running: message timers fire and the ticks of
// a threaded timer run on the thread that waits.
TEST_F(QtTimeAndDispatch, WaitsProcessMessageTimersAndThreadedTicksOnTheUserInterfaceThread) {
    int message_ticks = 0;
    QTimer message_timer;
    message_timer.setInterval(20);
    QObject::connect(&message_timer, &QTimer::timeout, [&] { ++message_ticks; });
    message_timer.start();

    const auto ui_thread = std::this_thread::get_id();
    int threaded_ticks = 0;
    bool all_on_ui_thread = true;
    ThreadedTimer timer(ui, "acquisition", 5ms, [&] {
        ++threaded_ticks;
        all_on_ui_thread = all_on_ui_thread && std::this_thread::get_id() == ui_thread;
    });
    timer.start();

    const auto before = time.elapsed();
    time.wait(200ms);
    timer.stop();

    EXPECT_GE(time.elapsed() - before, 200ms);
    EXPECT_GE(message_ticks, 2);
    EXPECT_GE(threaded_ticks, 2);
    EXPECT_TRUE(all_on_ui_thread);
}

// The threaded timers' ticks are one timed task each, armed again after every tick: an arming replaces the
// one still waiting, the task may arm itself from inside its run, and a disarmed or destroyed task never
// runs.
TEST_F(QtTimeAndDispatch, TimedTaskRunsOncePerArmingAndNeverOnceDisarmed) {
    int runs = 0;
    std::unique_ptr<UiDispatcher::TimedTask> task;
    task = ui.timed_task([&] {
        if (++runs == 1) task->arm(10ms);  // the second run comes from this arming
    });
    ASSERT_NE(task, nullptr);
    task->arm(10ms);
    task->arm(10ms);  // replaces the first arming: one run from the two
    time.wait_until([&] { return runs >= 2; }, std::chrono::minutes(1));
    time.wait(50ms);
    EXPECT_EQ(runs, 2);

    task->arm(10ms);
    task->disarm();
    time.wait(50ms);
    EXPECT_EQ(runs, 2);

    task->arm(10ms);
    task.reset();
    time.wait(50ms);
    EXPECT_EQ(runs, 2);
}

// Start's test loop waits until the test has finished: the wait runs the messages and returns after the one
// that made the condition hold, however long its step (an hour here: a wait by steps would not return).
TEST_F(QtTimeAndDispatch, WaitUntilReturnsAfterTheMessageThatMadeTheConditionHold) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    time.wait_until([&] { return ticks >= 3; }, std::chrono::hours(1));
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace spiro::platform
