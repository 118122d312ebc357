// The frame pacer: a regular tick carries the frame once a frame's time has passed since the last one, so a
// running test needs no wakeup of its own; the timer is a safety net for when no tick comes.
#include "ui/platform/frame_pacer.h"
#include "support/own_qt_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

namespace spiro::platform {
namespace {

using std::chrono::milliseconds;

class FramePacerTest : public ::testing::Test, protected test::OwnQtApplication<QCoreApplication> {
  protected:
    FramePacerTest() {
        pacer.set_clock([this] { return FramePacer::Clock::time_point{} + now; });
    }
    milliseconds now{1000};
    int frames = 0;
    FramePacer pacer{[this] { ++frames; }};
};

TEST_F(FramePacerTest, TicksCarryTheFrameOnceAFramesTimeHasPassed) {
    // Each step: the clock, whether something asks for a frame, then a tick; the frames counted after it
    // and whether something still waits.
    struct Step {
        int ms;
        bool request;
        int frames;
        bool waiting;
    };
    const std::vector<Step> steps = {
        {1000, false, 0, false},  // nothing waits: a tick shows nothing
        {1001, true, 1, false},   // the first frame: none was shown before
        {1011, true, 1, true},    // 10 ms after the frame at 1001
        {1016, false, 1, true},   // 15 ms
        {1017, false, 2, false},  // 16 ms: due
        {1027, false, 2, false},  // nothing waits any more
        {1040, true, 3, false},   // 23 ms after the frame at 1017: at once
    };
    for (const Step& step : steps) {
        now = milliseconds(step.ms);
        if (step.request) pacer.request();
        pacer.tick();
        EXPECT_EQ(frames, step.frames) << "at " << step.ms << " ms";
        EXPECT_EQ(pacer.waiting(), step.waiting) << "at " << step.ms << " ms";
    }
    // A frame stops the safety-net timer.
    EXPECT_FALSE(pacer.timer_armed());
}

TEST_F(FramePacerTest, TheTimerWaitsBeyondTheNextTickWhileTicksCome) {
    // No tick seen yet: the timer shows the frame 16 ms after the request, as a plain frame timer would.
    pacer.request();
    ASSERT_TRUE(pacer.timer_armed());
    EXPECT_EQ(pacer.timer_delay(), milliseconds(16));
    pacer.flush_now();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(pacer.timer_armed());

    // Frame at 1000; ticks at 1010 and 1020, a request at 1012 between them: the frame is due at 1016 and
    // the timer waits 20 ms more for a tick, so 4 + 20 = 24 ms. The tick at 1020 shows it and stops the
    // timer.
    now = milliseconds(1010);
    pacer.tick();
    now = milliseconds(1012);
    pacer.request();
    EXPECT_EQ(pacer.timer_delay(), milliseconds(24));
    now = milliseconds(1020);
    pacer.tick();
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(pacer.timer_armed());

    // The ticks stopped (the last one 31 ms ago, more than 30): a request waits 16 ms again.
    now = milliseconds(1051);
    pacer.request();
    EXPECT_EQ(pacer.timer_delay(), milliseconds(16));
    // A request 30 ms after the last tick still counts the ticks as coming; the frame at 1020 is long due,
    // so only the 20 ms.
    pacer.flush_now();
    now = milliseconds(1060);
    pacer.tick();
    now = milliseconds(1090);
    pacer.request();
    EXPECT_EQ(pacer.timer_delay(), milliseconds(20));
}

// A frame time that is no whole number of ticks: a late frame counts from when it was due, so the frames
// keep that time on average instead of waiting for the next whole number of ticks (36 ms with 10 ms ticks
// would otherwise be 40 ms, 25 frames a second instead of 27.8).
TEST_F(FramePacerTest, FramesKeepTheirTimeOnAverageWhenTicksComeLate) {
    std::vector<int> ran_at;
    FramePacer paced{[&] { ran_at.push_back(static_cast<int>(now.count())); }, milliseconds(36)};
    paced.set_clock([this] { return FramePacer::Clock::time_point{} + now; });
    const auto tick_at = [&](int ms) {
        now = milliseconds(ms);
        paced.request();
        paced.tick();
    };
    for (int ms = 1000; ms <= 1360; ms += 10) tick_at(ms);
    // Due at 1000 (the first), 1036, 1072, 1108, 1144, 1180, 1216, 1252, 1288, 1324, 1360: each runs at the
    // first tick from then. 11 frames in 360 ms, 36 ms apart on average.
    EXPECT_EQ(ran_at, (std::vector<int>{1000, 1040, 1080, 1110, 1150, 1180, 1220, 1260, 1290, 1330, 1360}));

    // An early frame (flush_now 5 ms after the one at 1360) counts from its own time: the next is due at
    // 1365 + 36 = 1401, so the tick at 1400 leaves it and the one at 1410 runs it.
    ran_at.clear();
    now = milliseconds(1365);
    paced.request();
    paced.flush_now();
    tick_at(1400);
    tick_at(1410);
    EXPECT_EQ(ran_at, (std::vector<int>{1365, 1410}));

    // After a pause the first frame counts from its own time too, not from a slot long past: due 1410 +
    // 36 = 1446 was missed by far, the frame at 1600 counts from 1600 and the next is due at 1636.
    ran_at.clear();
    for (int ms : {1600, 1610, 1620, 1630, 1640}) tick_at(ms);
    EXPECT_EQ(ran_at, (std::vector<int>{1600, 1640}));
}

TEST_F(FramePacerTest, WhatTheFrameAsksForBelongsToThatFrame) {
    int inner = 0;
    FramePacer nested{[&] {
        ++inner;
        nested.request();  // a drawer in the frame marks an area the frame then shows
    }};
    nested.request();
    nested.flush_now();
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(nested.waiting());
    EXPECT_FALSE(nested.timer_armed());
    nested.flush_now();  // nothing waits
    EXPECT_EQ(inner, 1);
}

// A pacer with a frame time of its own (30 ms) whose frame leaves something for later twice: each held frame
// waits for the next due tick, as if it had been asked for after the frame.
TEST_F(FramePacerTest, AHeldFrameRunsAgainAtTheNextDueTick) {
    int held = 2;
    std::vector<int> ran_at;
    FramePacer slow{[&] {
                        ran_at.push_back(static_cast<int>(now.count()));
                        if (held > 0) {
                            --held;
                            slow.hold();
                        }
                    },
                    milliseconds(30)};
    slow.set_clock([this] { return FramePacer::Clock::time_point{} + now; });
    slow.request();
    // No tick seen yet: the timer waits the pacer's own frame time.
    EXPECT_EQ(slow.timer_delay(), milliseconds(30));
    for (int ms = 1000; ms <= 1100; ms += 10) {
        now = milliseconds(ms);
        slow.tick();
    }
    // 1000 (the first), 1030 and 1060 (30 ms each after a held one); nothing held after 1060.
    EXPECT_EQ(ran_at, (std::vector<int>{1000, 1030, 1060}));
    EXPECT_FALSE(slow.waiting());
    EXPECT_FALSE(slow.timer_armed());
}

TEST_F(FramePacerTest, WithoutTicksTheTimerShowsTheFrame) {
    FramePacer real{[this] { ++frames; }};  // the steady clock
    real.request();
    real.request();
    QElapsedTimer waited;
    waited.start();
    while (frames == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(real.waiting());
    EXPECT_FALSE(real.timer_armed());
}

}  // namespace
}  // namespace spiro::platform
