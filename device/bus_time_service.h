#pragma once
// Virtual time over a simulated HID bus, for running the program's logic headless: the clock is the bus's,
// and each processing of events hands the bus's reports to their callbacks (the report handler), runs one
// acquisition tick, runs the 100 ms device timer when it is due, runs calls scheduled for the moment and
// the event sources of the caller. Waits move the bus on in 1 ms steps, processing events after each.
#include <chrono>
#include <functional>
#include <map>

#include "platform/hid/simulated_bus.h"
#include "platform/time_service.h"

namespace spiro::device {

class BusTimeService : public platform::TimeService {
  public:
    static constexpr platform::Milliseconds kDeviceTimerInterval{100};

    // `tick` (the acquisition tick) runs at every processing of events; `bus` must outlive the service.
    BusTimeService(platform::hid::SimulatedHidBus& bus, std::function<void()> tick,
                   platform::LocalDateTime start = {2024, 3, 5, 9, 30, 0, 0});

    // The device timer (`Timer1`), run every 100 ms of virtual time.
    void set_device_timer(std::function<void()> timer) { device_timer_ = std::move(timer); }
    // Runs at every processing of events, after the tick (a scripted operator, say).
    void set_event_source(std::function<void()> source) { source_ = std::move(source); }
    // Runs `call` once, at the first processing of events at or after elapsed() == at.
    void call_at(platform::Milliseconds at, std::function<void()> call);

    platform::Milliseconds elapsed() override { return bus_.now(); }
    platform::LocalDateTime local_now() override;
    void process_events() override;
    void wait(platform::Milliseconds duration) override;
    void sleep(platform::Milliseconds duration) override { bus_.advance(duration); }

  private:
    platform::hid::SimulatedHidBus& bus_;
    std::function<void()> tick_;
    platform::LocalDateTime start_;
    std::function<void()> device_timer_;
    std::function<void()> source_;
    std::multimap<platform::Milliseconds, std::function<void()>> scheduled_;
    platform::Milliseconds last_device_timer_{0};
};

}  // namespace spiro::device
