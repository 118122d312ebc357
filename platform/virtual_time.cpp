/*
 * Virtual time runs entirely on the test's thread: the clock is a plain counter, and local_now
 * derives the calendar time from the start date plus that counter. Processing events first runs
 * every scheduled call that is due, earliest first, then every event source in id order. wait
 * advances the clock in steps and processes events after each one, so a test sees the same
 * interleaving of clock and events on every run.
 */
#include "platform/virtual_time.h"

#include <chrono>

namespace spiro::platform {

VirtualTime::VirtualTime(LocalDateTime start) : start_(start) {}

// The sum is taken as a point on the system clock's day count, so crossing midnight, a month end
// or a year end is ordinary arithmetic: 23:59:59.500 plus 700 ms gives 00:00:00.200 of the next
// day.
LocalDateTime local_time_after(const LocalDateTime& start, Milliseconds elapsed) {
    using namespace std::chrono;
    const sys_days start_day{year{start.year} / month{static_cast<unsigned>(start.month)} /
                             day{static_cast<unsigned>(start.day)}};
    const auto now = start_day + hours{start.hour} + minutes{start.minute} + seconds{start.second} +
                     milliseconds{start.millisecond} + elapsed;
    const sys_days today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss time{floor<milliseconds>(now - today)};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count())};
}

LocalDateTime VirtualTime::local_now() {
    return local_time_after(start_, now_);
}

void VirtualTime::process_events() {
    ++events_processed_;
    // Each call is removed before it runs, and the loop looks at the front again after it, so a
    // call that schedules another for the current moment or earlier also runs in this pass; calls
    // for the same moment run in the order they were added.
    while (!scheduled_.empty() && scheduled_.begin()->first <= now_) {
        auto call = std::move(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
        call();
    }
    // A source may remove itself or add others while it runs: walk by id.
    for (auto it = sources_.begin(); it != sources_.end();) {
        const int id = it->first;
        // A copy, so a source that removes itself while it runs is not destroyed under its own
        // call.
        auto source = it->second;
        source();
        // Looking up the next id instead of advancing the iterator survives the erasure of the
        // current entry; sources added during the walk get higher ids and so run in this same
        // pass.
        it = sources_.upper_bound(id);
    }
}

// A step of 4 ms and a wait of 10 ms advance by 4, 4 and 2 ms, processing events three times; a
// wait of zero processes nothing.
void VirtualTime::wait(Milliseconds duration) {
    const Milliseconds until = now_ + duration;
    while (now_ < until) {
        now_ += std::min(step_, until - now_);
        process_events();
    }
}

int VirtualTime::add_event_source(std::function<void()> source) {
    const int id = next_source_id_++;
    sources_.emplace(id, std::move(source));
    return id;
}

void VirtualTime::remove_event_source(int id) {
    sources_.erase(id);
}

void VirtualTime::call_at(Milliseconds at, std::function<void()> call) {
    scheduled_.emplace(at, std::move(call));
}

}  // namespace spiro::platform
