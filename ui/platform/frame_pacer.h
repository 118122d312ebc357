#pragma once
// Paces the display frames of a picture that changes often: a running test changes the main graph with
// every sample, but the screen needs it at most once per frame (kFrame unless the owner gives its own frame
// time). Drawers draw at once and call
// `request` for what is to be shown with the next frame; the frame (`flush`, given by the owner) shows all
// of it at once.
//
// The frame rides on a wakeup the program has anyway: whatever runs regularly (the acquisition tick, every
// 10 ms or more while a spirometer is attached) calls `tick` at the end of its work, and the frame runs there
// once kFrame has passed since the last one. So a running test wakes the thread no more often than its tick
// does. A frame that runs late (at the first tick after it was due) is counted from when it was due, so
// frames come kFrame apart on average, not rounded up to a whole number of ticks. A timer runs the frame
// only when no tick does: kFrame after the first request while no ticks come, or, while they come, a grace
// period after the frame is due, so that it fires only when the ticks stopped (the last frame after the data
// ended).
#include <QTimer>
#include <chrono>
#include <functional>

namespace spiro::platform {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFrame{16};
    // Ticks count as coming while the last one is at most this old.
    static constexpr std::chrono::milliseconds kTicksGone{30};
    // How long after a due frame the timer waits for a tick to run it.
    static constexpr std::chrono::milliseconds kTickGrace{20};

    explicit FramePacer(std::function<void()> flush, std::chrono::milliseconds frame = kFrame);
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Something waits for the next frame. Requests made while the frame runs belong to that frame.
    void request();
    // A regular wakeup ended: the frame runs now if something waits and kFrame has passed since the last.
    void tick();
    // The frame runs now if something waits (a drawer that needs the picture complete at once).
    void flush_now();
    // Called by the frame: something waits that this frame leaves for a later one (a number shown less
    // often than the frames come); the next frame runs for it as if it had been requested after this one.
    void hold();

    // The pacer's clock (tests move it by hand) and its frame time.
    Clock::time_point now() const { return clock_(); }
    std::chrono::milliseconds frame_time() const { return frame_; }

    bool waiting() const { return waiting_; }
    // The fallback timer, for tests: whether it is armed, and its delay.
    bool timer_armed() const { return timer_.isActive(); }
    std::chrono::milliseconds timer_delay() const { return std::chrono::milliseconds(timer_.interval()); }
    // Tests set a clock they move by hand.
    void set_clock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

  private:
    void run_frame();
    // The time a frame run at `now` counts from (see run_frame).
    Clock::time_point frame_slot(Clock::time_point now) const;

    std::function<void()> flush_;
    std::chrono::milliseconds frame_;
    std::function<Clock::time_point()> clock_;
    QTimer timer_;
    bool waiting_ = false;
    bool flushing_ = false;
    bool held_ = false;
    Clock::time_point last_frame_{};
    Clock::time_point last_tick_{};
    bool ticked_ = false;
};

}  // namespace spiro::platform
