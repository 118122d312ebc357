/*
 * Runs the program's logic against the simulated bus's clock. Each event pass pumps the bus, runs
 * the tick, runs the device timer when it is due, runs any calls that are due, and then runs the
 * event source. Waits step the clock 1 ms at a time, with one pass after each step.
 */
#include "device/bus_time_service.h"

#include "platform/virtual_time.h"

namespace spiro::device {

BusTimeService::BusTimeService(platform::hid::SimulatedHidBus& bus, std::function<void()> tick,
                               platform::LocalDateTime start)
    : bus_(bus), tick_(std::move(tick)), start_(start) {}

platform::LocalDateTime BusTimeService::local_now() {
    return platform::local_time_after(start_, bus_.now());
}

void BusTimeService::call_at(platform::Milliseconds at, std::function<void()> call) {
    scheduled_.emplace(at, std::move(call));
}

void BusTimeService::process_events() {
    bus_.pump();
    if (tick_) tick_();
    // The timer is measured from the pass that last ran it, starting from 0, so its first run
    // comes at 100 ms.
    if (device_timer_ && bus_.now() - last_device_timer_ >= kDeviceTimerInterval) {
        last_device_timer_ = bus_.now();
        device_timer_();
    }
    while (!scheduled_.empty() && scheduled_.begin()->first <= bus_.now()) {
        // Each call is moved out and erased before it runs, so it can schedule further calls
        // safely. Calls due at the same moment run in the order they were added.
        auto call = std::move(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
        call();
    }
    if (source_) source_();
}

void BusTimeService::wait(platform::Milliseconds duration) {
    const platform::Milliseconds until = bus_.now() + duration;
    while (bus_.now() < until) {
        bus_.advance(platform::Milliseconds(1));
        process_events();
    }
}

}  // namespace spiro::device
