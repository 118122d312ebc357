#include "device/bus_time_service.h"

namespace spiro::device {

BusTimeService::BusTimeService(platform::hid::SimulatedHidBus& bus, std::function<void()> tick,
                               platform::LocalDateTime start)
    : bus_(bus), tick_(std::move(tick)), start_(start) {}

platform::LocalDateTime BusTimeService::local_now() {
    using namespace std::chrono;
    const sys_days start_day{year{start_.year} / month{static_cast<unsigned>(start_.month)} /
                             day{static_cast<unsigned>(start_.day)}};
    const auto now = start_day + hours{start_.hour} + minutes{start_.minute} + seconds{start_.second} +
                     milliseconds{start_.millisecond} + bus_.now();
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

void BusTimeService::call_at(platform::Milliseconds at, std::function<void()> call) {
    scheduled_.emplace(at, std::move(call));
}

void BusTimeService::process_events() {
    bus_.pump();
    if (tick_) tick_();
    if (device_timer_ && bus_.now() - last_device_timer_ >= kDeviceTimerInterval) {
        last_device_timer_ = bus_.now();
        device_timer_();
    }
    while (!scheduled_.empty() && scheduled_.begin()->first <= bus_.now()) {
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
