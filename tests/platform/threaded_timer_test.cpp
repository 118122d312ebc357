#include "platform/threaded_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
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

// A dispatcher that keeps time, as the program's Qt dispatcher does: an armed timed task waits in the queue
// until it is due and runs when the test thread, playing the user-interface thread, pumps the queue; armed
// again it replaces its waiting run, disarmed it leaves the queue. post() is counted: the timer must not use
// it (that is the hand-over from a thread of its own).
class ClockedDispatcher : public UiDispatcher {
  public:
    void post(std::function<void()> task) override {
        ++plain_posts;
        tasks_.push_back({Clock::now(), nullptr, std::move(task)});
    }
    std::unique_ptr<TimedTask> timed_task(std::function<void()> task) override {
        return std::make_unique<Armed>(*this, std::move(task));
    }
    // Runs the tasks as they fall due for `duration` of real time.
    void run_for(Milliseconds duration) {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            bool ran = false;
            for (std::size_t i = 0; i < tasks_.size(); ++i) {
                if (tasks_[i].due > Clock::now()) continue;
                auto task = std::move(tasks_[i].task);
                tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
                task();
                ran = true;
                break;
            }
            if (!ran) std::this_thread::sleep_for(100us);
        }
    }
    // Runs every queued task now, due or not.
    void run_all_now() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front().task);
            tasks_.erase(tasks_.begin());
            task();
        }
    }
    std::size_t queued() const { return tasks_.size(); }
    int plain_posts = 0;

  private:
    struct Task {
        Clock::time_point due;
        const void* armed_by;  // the timed task that armed it; none for a post
        std::function<void()> task;
    };
    class Armed : public TimedTask {
      public:
        Armed(ClockedDispatcher& ui, std::function<void()> task) : ui_(ui), task_(std::move(task)) {}
        ~Armed() override { disarm(); }
        void arm(Milliseconds delay) override {
            disarm();
            ui_.tasks_.push_back({Clock::now() + delay, this, task_});
        }
        void disarm() override {
            std::erase_if(ui_.tasks_, [this](const Task& queued) { return queued.armed_by == this; });
        }

      private:
        ClockedDispatcher& ui_;
        std::function<void()> task_;
    };
    std::vector<Task> tasks_;
};

// With a dispatcher that keeps time the ticks are armed on the user-interface thread: the same rest, the
// same error handling, one tick waiting at a time, and nothing handed over from another thread.
TEST(ThreadedTimerOnAClockedDispatcher, TicksRestTenMillisecondsAfterTheHandlerAndNeverQueue) {
    ClockedDispatcher ui;
    std::vector<Clock::time_point> starts, ends;
    std::size_t most_waiting = 0;
    ThreadedTimer timer(ui, "acquisition", 5ms, [&] {
        starts.push_back(Clock::now());
        std::this_thread::sleep_for(30ms);
        most_waiting = std::max(most_waiting, ui.queued());
        ends.push_back(Clock::now());
    });
    timer.start();
    EXPECT_EQ(ui.queued(), 1u);
    ui.run_for(400ms);
    timer.stop();

    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(most_waiting, 0u) << "a tick was armed while the handler ran";
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - ends[i - 1], 10ms) << "tick " << i;
    // A 200 ms interval rests 200 ms: one tick in 300 ms, none before 200 ms.
    int slow_ticks = 0;
    ThreadedTimer slow(ui, "led", 200ms, [&] { ++slow_ticks; });
    slow.start();
    ui.run_for(150ms);
    EXPECT_EQ(slow_ticks, 0);
    ui.run_for(150ms);
    EXPECT_EQ(slow_ticks, 1);
    slow.stop();
    EXPECT_EQ(ui.plain_posts, 0);
}

TEST(ThreadedTimerOnAClockedDispatcher, StopDropsTheArmedTickAndAFailureEndsOnlyThatTimer) {
    ClockedDispatcher ui;
    int ticks = 0;
    ThreadedTimer stopped(ui, "posture", 10ms, [&] { ++ticks; });
    stopped.start();
    stopped.stop();
    EXPECT_FALSE(stopped.enabled());
    ui.run_all_now();
    EXPECT_EQ(ticks, 0);

    int failing_ticks = 0, healthy_ticks = 0, reports = 0;
    ThreadedTimer failing(ui, "led", 10ms, [&] {
        if (++failing_ticks == 3) throw std::runtime_error("device gone");
    });
    failing.set_error_report([&](const std::string& name, const std::string& what) {
        ++reports;
        EXPECT_EQ(name, "led");
        EXPECT_EQ(what, "device gone");
    });
    ThreadedTimer healthy(ui, "climate", 10ms, [&] { ++healthy_ticks; });
    failing.start();
    healthy.start();
    ui.run_for(200ms);
    EXPECT_EQ(failing_ticks, 3);
    EXPECT_TRUE(failing.failed());
    EXPECT_FALSE(failing.enabled());
    EXPECT_EQ(reports, 1);
    failing.start();
    ui.run_for(50ms);
    EXPECT_EQ(failing_ticks, 3);
    EXPECT_TRUE(healthy.enabled());
    EXPECT_GT(healthy_ticks, 3);

    // A handler may stop and restart its own timer; the old run arms nothing more.
    int own = 0;
    ThreadedTimer* self = nullptr;
    ThreadedTimer restarting(ui, "monitor", 10ms, [&] {
        ++own;
        self->stop();
        if (own < 3) self->start();
    });
    self = &restarting;
    healthy.stop();
    restarting.start();
    ui.run_for(200ms);
    EXPECT_EQ(own, 3);
    EXPECT_FALSE(restarting.enabled());
    EXPECT_EQ(ui.queued(), 0u);
}

// A handler may destroy its own timer (a window closed from inside a tick): the tick touches nothing of it
// afterwards and nothing more is armed.
TEST(ThreadedTimerOnAClockedDispatcher, HandlerMayDestroyItsOwnTimer) {
    ClockedDispatcher ui;
    int ticks = 0;
    std::unique_ptr<ThreadedTimer> timer;
    timer = std::make_unique<ThreadedTimer>(ui, "closing", 10ms, [&] {
        ++ticks;
        timer.reset();
    });
    timer->start();
    ui.run_for(100ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(ui.queued(), 0u);
}

}  // namespace
}  // namespace spiro::platform
