#pragma once
// A timer whose ticks run on the user-interface thread, each at least the interval rounded up to whole 10 ms
// steps (at least one step) after the previous one returned. So ticks never overlap and never queue up, and a
// tick comes at least 10 ms after the previous one returned, whatever the interval (a 5 ms timer ticks every
// 10 ms or more; a tick then does all the work that arrived since the last). With a dispatcher that keeps
// time (the program's Qt dispatcher) the next tick is the dispatcher's timed task, made once and armed again
// when the handler returns: no other thread wakes, and a tick allocates nothing and takes no lock. With one
// that does not (tests and tools without an event loop) the timer's own thread sleeps in 10 ms steps, hands
// the tick over and waits until the handler has returned. A handler that throws ends that timer for the rest
// of the run; other timers go on.
#include <chrono>
#include <cstdint>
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
    // A tick of the timed task: the handler, then the next arming unless the handler stopped the timer,
    // restarted it (which armed it already) or failed.
    void timed_tick();
    // Runs the handler once on the timer's thread's behalf; a handler error ends the run.
    static void run_handler(Run& run, Shared& shared, const std::string& name);
    // Runs the handler; false when it threw, its error then recorded as the timer's failure.
    static bool call_handler(Shared& shared);
    // Tells the error report, if any, why the handler ended the timer.
    static void report_failure(Shared& shared, const std::string& name);
    void join_thread();

    UiDispatcher& ui_;
    std::string name_;
    std::shared_ptr<Shared> shared_;
    // With a dispatcher that keeps time: the task that runs the ticks, whether the timer runs, and how often
    // it was started (a tick whose handler restarted the timer arms nothing more). User-interface thread
    // only.
    std::unique_ptr<UiDispatcher::TimedTask> timed_;
    bool timed_running_ = false;
    std::uint64_t timed_starts_ = 0;
    // False once the timer is destroyed, for a tick whose handler destroyed it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Without one: the thread's current run and the thread.
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

}  // namespace spiro::platform
