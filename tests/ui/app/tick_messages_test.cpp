// Window messages during the acquisition tick: handled from inside a tick only once it has held them 10 ms.
#include <gtest/gtest.h>

#include "app/acquisition_hooks.h"
#include "platform/virtual_time.h"

namespace spiro::app {
namespace {

using std::chrono::milliseconds;

TEST(TickMessages, AreHandledFromInsideATickOnlyOnceItHasHeldThemTenMilliseconds) {
    platform::VirtualTime time;
    TickMessages messages(time);
    time.advance(milliseconds(1000));
    messages.tick_began();
    // Reports done at these times since the tick began, and the messages handled so far: at 10 ms they
    // have waited 10 ms; the next turn is due 10 ms after that one, at 20 ms.
    const struct {
        int at_ms;
        int handled;
    } reports[] = {{0, 0}, {3, 0}, {9, 0}, {10, 1}, {15, 1}, {19, 1}, {20, 2}, {45, 3}};
    int now = 0;
    for (const auto& r : reports) {
        time.advance(milliseconds(r.at_ms - now));
        now = r.at_ms;
        messages.report_done();
        EXPECT_EQ(time.events_processed(), r.handled) << "report done at " << r.at_ms << " ms";
    }
    // A new tick starts the count again: the event loop has just handled what was pending.
    messages.tick_began();
    messages.report_done();
    EXPECT_EQ(time.events_processed(), 3);
}

}  // namespace
}  // namespace spiro::app
