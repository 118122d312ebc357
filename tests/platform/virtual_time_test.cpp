/*
 * Tests a simulated clock. wait() moves it forward in wait-step slices and runs every event source
 * after each slice, while sleep() moves it forward without running any source. call_at() runs a
 * callback when a wait reaches its moment. local_now() adds the elapsed time to the start date and
 * time.
 */
#include "platform/virtual_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace spiro::platform {
namespace {

using namespace std::chrono_literals;

TEST(VirtualTime, WaitsMoveTheClockAndProcessEventsWhileSleepsDoNot) {
    VirtualTime time;
    std::vector<long long> seen_at;
    time.add_event_source([&] { seen_at.push_back(time.elapsed().count()); });
    time.set_wait_step(10ms);

    time.wait(40ms);  // a device command's wait: four steps of 10 ms, events after each
    EXPECT_EQ(time.elapsed(), 40ms);
    EXPECT_EQ(seen_at, (std::vector<long long>{10, 20, 30, 40}));

    time.sleep(5ms);
    EXPECT_EQ(time.elapsed(), 45ms);
    EXPECT_EQ(seen_at.size(), 4u);
}

TEST(VirtualTime, ScheduledCallsRunAtTheirMomentAndSourcesCanLeave) {
    VirtualTime time;
    std::vector<long long> calls;
    time.call_at(25ms, [&] { calls.push_back(time.elapsed().count()); });
    int source_runs = 0;
    int id = 0;
    // The id is stored before the source first runs, so the source can remove itself on its second
    // run; the rest of the 50 ms wait does not run it again.
    id = time.add_event_source([&] {
        if (++source_runs == 2) time.remove_event_source(id);
    });
    time.wait(50ms);

    EXPECT_EQ(calls, (std::vector<long long>{25}));
    EXPECT_EQ(source_runs, 2);
}

TEST(VirtualTime, LocalTimeFollowsTheClockAcrossMidnightAndMonthEnds) {
    VirtualTime time({2024, 2, 28, 23, 59, 59, 500});
    // 23:59:59.500 plus 1.5 s passes midnight, so the date moves to 29 February.
    time.advance(1500ms);  // 2024 is a leap year
    EXPECT_EQ(time.local_now(), (LocalDateTime{2024, 2, 29, 0, 0, 1, 0}));
    time.advance(std::chrono::hours(24));
    EXPECT_EQ(time.local_now(), (LocalDateTime{2024, 3, 1, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace spiro::platform
