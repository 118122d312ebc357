#pragma once
// Virtual time for tests: the clock moves only when the code under test waits or sleeps, or when the test
// advances it. "Window messages" are whatever the test registers: event sources (a simulated device that
// delivers reports, a scripted button press) run at every processing of events, and calls scheduled for a
// virtual moment run at the first processing of events at or after it.
#include <functional>
#include <map>
#include <vector>

#include "platform/time_service.h"

namespace spiro::platform {

// The local date and time `elapsed` after `start`, across days, months and years: the clock of a virtual
// time that starts at `start`.
LocalDateTime local_time_after(const LocalDateTime& start, Milliseconds elapsed);

class VirtualTime : public TimeService {
  public:
    explicit VirtualTime(LocalDateTime start = {2024, 3, 5, 9, 30, 0, 0});

    Milliseconds elapsed() override { return now_; }
    LocalDateTime local_now() override;
    void process_events() override;
    // Advances in steps (1 ms unless set otherwise), processing events after each step.
    void wait(Milliseconds duration) override;
    void sleep(Milliseconds duration) override { now_ += duration; }

    // Moves the clock on without processing events.
    void advance(Milliseconds duration) { now_ += duration; }
    void set_wait_step(Milliseconds step) { step_ = step.count() > 0 ? step : Milliseconds(1); }

    // Returns an id for remove_event_source.
    int add_event_source(std::function<void()> source);
    void remove_event_source(int id);
    // Runs `call` once, at the first processing of events at or after elapsed() == at.
    void call_at(Milliseconds at, std::function<void()> call);

    int events_processed() const { return events_processed_; }

  private:
    LocalDateTime start_;
    Milliseconds now_{0};
    Milliseconds step_{1};
    int next_source_id_ = 1;
    std::map<int, std::function<void()>> sources_;
    std::multimap<Milliseconds, std::function<void()>> scheduled_;
    int events_processed_ = 0;
};

}  // namespace spiro::platform
