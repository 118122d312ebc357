#include "ui/platform/frame_pacer.h"

#include <algorithm>

namespace spiro::platform {

FramePacer::FramePacer(std::function<void()> flush, std::chrono::milliseconds frame)
    : flush_(std::move(flush)), frame_(frame), clock_([] { return Clock::now(); }) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run_frame(); });
}

void FramePacer::request() {
    if (flushing_) return;  // the running frame shows it
    waiting_ = true;
    if (timer_.isActive()) return;
    const Clock::time_point now = clock_();
    std::chrono::milliseconds delay = frame_;
    if (ticked_ && now - last_tick_ <= kTicksGone) {
        // The ticks run the frame; the timer is there for when they stop.
        const auto due = std::chrono::ceil<std::chrono::milliseconds>(last_frame_ + frame_ - now);
        delay = std::max(due, std::chrono::milliseconds{0}) + kTickGrace;
    }
    timer_.start(delay);
}

void FramePacer::tick() {
    const Clock::time_point now = clock_();
    last_tick_ = now;
    ticked_ = true;
    if (waiting_ && now - last_frame_ >= frame_) run_frame();
}

void FramePacer::flush_now() {
    if (waiting_) run_frame();
}

void FramePacer::hold() {
    held_ = true;
}

FramePacer::Clock::time_point FramePacer::frame_slot(Clock::time_point now) const {
    // While frames come one after another, a frame counts from when it was due, not from the tick that
    // ran it a little later: the frames then come frame_ apart on average, whatever the ticks' spacing.
    // An early frame (flush_now) or one after a pause counts from now.
    const Clock::time_point due = last_frame_ + frame_;
    return due <= now && now - due < frame_ ? due : now;
}

void FramePacer::run_frame() {
    timer_.stop();
    waiting_ = false;
    held_ = false;
    last_frame_ = frame_slot(clock_());
    {
        struct Flushing {
            bool& flag;
            explicit Flushing(bool& f) : flag(f) { flag = true; }
            ~Flushing() { flag = false; }
        } flushing(flushing_);
        flush_();
    }
    if (held_) {
        held_ = false;
        request();
    }
}

}  // namespace spiro::platform
