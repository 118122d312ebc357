#include "platform/threaded_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/queued_dispatcher.h"

namespace spiro::platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The test thread plays the user-interface thread: ticks run only while it pumps the dispatcher.
class ThreadedTimerTest : public ::testing::Test {
  protected:
    QueuedDispatcher ui;
};

TEST_F(ThreadedTimerTest, SlowHandlerGetsNoQueuedTicksAndAtLeastTenMillisecondsRest) {
    std::vector<Clock::time_point> starts, ends;
    int queued_while_running = 0;
    ThreadedTimer timer(ui, "acquisition", 5ms, [&] {
        starts.push_back(Clock::now());
        std::this_thread::sleep_for(30ms);  // three times the tick step
        queued_while_running += ui.queued();
        ends.push_back(Clock::now());
    });
    timer.start();
    ui.run_for(400ms);
    timer.stop();

    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(queued_while_running, 0) << "a tick was handed over while the handler ran";
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - ends[i - 1], ThreadedTimer::kStep) << "tick " << i;
    }
}

TEST_F(ThreadedTimerTest, ShortIntervalsTickNoFasterThanTheStep) {
    std::vector<Clock::time_point> starts;
    ThreadedTimer timer(ui, "fast", 1ms, [&] { starts.push_back(Clock::now()); });
    timer.start();
    ui.run_for(200ms);
    timer.stop();

    ASSERT_GE(starts.size(), 2u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 10ms) << "tick " << i;
}

TEST_F(ThreadedTimerTest, HandlerErrorEndsOnlyThatTimerForTheRestOfTheRun) {
    int failing_ticks = 0, healthy_ticks = 0, reports = 0;
    std::string reported_name, reported_what;
    ThreadedTimer failing(ui, "led", 10ms, [&] {
        if (++failing_ticks == 3) throw std::runtime_error("device gone");
    });
    failing.set_error_report([&](const std::string& name, const std::string& what) {
        ++reports;
        reported_name = name;
        reported_what = what;
    });
    ThreadedTimer healthy(ui, "climate", 10ms, [&] { ++healthy_ticks; });
    failing.start();
    healthy.start();
    ui.run_for(300ms);
    const int healthy_at_failure_check = healthy_ticks;

    EXPECT_EQ(failing_ticks, 3);
    EXPECT_TRUE(failing.failed());
    EXPECT_FALSE(failing.enabled());
    EXPECT_EQ(failing.failure(), "device gone");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported_name, "led");
    EXPECT_EQ(reported_what, "device gone");
    EXPECT_TRUE(healthy.enabled());

    failing.start();  // ended for the rest of the run: starting again does nothing
    ui.run_for(100ms);
    EXPECT_EQ(failing_ticks, 3);
    EXPECT_FALSE(failing.enabled());
    EXPECT_GT(healthy_ticks, healthy_at_failure_check);
}

TEST_F(ThreadedTimerTest, StopDropsATickThatIsWaitingForTheUserInterfaceThread) {
    int ticks = 0;
    ThreadedTimer timer(ui, "posture", 1ms, [&] { ++ticks; });
    timer.start();
    const auto give_up = Clock::now() + 2s;
    while (ui.queued() == 0 && Clock::now() < give_up) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(ui.queued(), 1);

    timer.stop();  // must return although the thread waits for its tick
    EXPECT_FALSE(timer.enabled());
    ui.run_pending();
    EXPECT_EQ(ticks, 0);
}

TEST_F(ThreadedTimerTest, HandlerMayStopAndRestartItsOwnTimer) {
    int ticks = 0;
    ThreadedTimer* self = nullptr;
    ThreadedTimer timer(ui, "monitor", 10ms, [&] {
        ++ticks;
        self->stop();
        if (ticks < 3) self->start();
    });
    self = &timer;
    timer.start();
    ui.run_for(300ms);

    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.enabled());
    EXPECT_FALSE(timer.failed());
}

}  // namespace
}  // namespace spiro::platform
