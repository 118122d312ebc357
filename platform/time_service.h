#pragma once
// Time as the program sees it: a monotonic clock, the local date and time, and the waits that keep
// processing window messages (the device commands' 40, 50 and 100 ms waits, Start's test loop). Everything
// that waits or reads the time takes this service, so device and workflow tests can run in virtual time
// (virtual_time.h) while the program runs on Qt's event loop (qt_time_service.h).
#include <chrono>
#include <cstdint>
#include <functional>

namespace spiro::platform {

using Milliseconds = std::chrono::milliseconds;

// A local calendar date and time of day, as the system clock shows it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class TimeService {
  public:
    virtual ~TimeService() = default;

    // Time since an arbitrary fixed start; never goes backwards.
    virtual Milliseconds elapsed() = 0;
    // The local date and time now.
    virtual LocalDateTime local_now() = 0;
    // Handles the window messages that are pending now (timers, device reports, input), then returns.
    virtual void process_events() = 0;
    // Waits at least `duration` while handling window messages.
    virtual void wait(Milliseconds duration) = 0;
    // Handles window messages until `done` holds, looking at it at least every `step` (Start's test loop
    // waits for the test to finish). `done` must change only while a message is handled, on this thread.
    virtual void wait_until(const std::function<bool()>& done, Milliseconds step) {
        while (!done()) wait(step);
    }
    // Waits at least `duration` without handling anything.
    virtual void sleep(Milliseconds duration) = 0;
};

}  // namespace spiro::platform
