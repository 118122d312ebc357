#pragma once
// A timer whose ticks run on the user-interface thread, each at least the interval rounded up to whole 10 ms
// steps (at least one step) after the previous one returned. So ticks never overlap and never queue up, and a
// tick comes at least 10 ms after the previous one returned, whatever the interval (a 5 ms timer ticks every
// 10 ms or more; a tick then does all the work that arrived since the last). With a dispatcher that keeps
// time (the program's Qt dispatcher) the next tick is a precise timer of the user-interface thread, armed
// when the handler returns: no other thread wakes. With one that does not (tests and tools without an event
// loop) the timer's own thread sleeps in 10 ms steps, hands the tick over and waits until the handler has
// returned. A handler that throws ends that timer for the rest of the run; other timers go on.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/time_service.h"
#include "platform/ui_dispatcher.h"

namespace spiro::platform {

class ThreadedTimer {
  public:
    static constexpr Milliseconds kStep{10};
    using Handler = std::function<void()>;
    // Told, on the user-interface thread, why the handler ended the timer.
    using ErrorReport = std::function<void(const std::string& timer_name, const std::string& what)>;

    ThreadedTimer(UiDispatcher& ui, std::string name, Milliseconds interval, Handler handler);
    ~ThreadedTimer();
    ThreadedTimer(const ThreadedTimer&) = delete;
    ThreadedTimer& operator=(const ThreadedTimer&) = delete;

    // Call these on the user-interface thread (the handler may call them too).
    void start();  // does nothing while running, or once the handler has failed
    void stop();   // a tick waiting for the user-interface thread is dropped; returns when the thread ended
    void set_enabled(bool enabled) { enabled ? start() : stop(); }
    bool enabled() const;
    void set_interval(Milliseconds interval);
    Milliseconds interval() const;
    void set_error_report(ErrorReport report);

    bool failed() const;
    std::string failure() const;  // the handler's error text, empty while it has not failed
    const std::string& name() const { return name_; }

  private:
    struct Shared;  // what the thread and the posted ticks share with the timer
    struct Run;     // one start..stop period of the thread

    void thread_loop(std::shared_ptr<Run> run);
    // Arms the next tick of `run` on the dispatcher's clock; false when the dispatcher keeps no time.
    static bool schedule_tick(UiDispatcher& ui, std::shared_ptr<Run> run, std::shared_ptr<Shared> shared,
                              std::string name);
    // Runs the handler once; a handler error ends the run, records the failure and reports it.
    static void run_handler(Run& run, Shared& shared, const std::string& name);
    void join_thread();

    UiDispatcher& ui_;
    std::string name_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

}  // namespace spiro::platform
