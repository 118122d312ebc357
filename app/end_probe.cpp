/*
 * Times each End of a test against both the steady clock and the calling thread's processor clock,
 * and writes one line to standard error once the end is on the screen. The on flag is read once,
 * at construction. begin() stamps the start. drawn() records how long End took. A paint of the
 * main graph then ends the measurement: a paint that came before drawn() only marks that the
 * picture was already shown, so drawn() writes the line itself, and otherwise the first paint
 * after drawn() writes it. write_line() clears the start, so later paints write nothing until the
 * next begin().
 */
#include "app/end_probe.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/consultation_store.h"
#include "ui/platform/surface_view.h"
#include "workstation/workstation.h"

namespace spiro::app {

namespace {

// Any non-empty value other than "0" switches the probe on, so "1" or "yes" turn it on, while ""
// and "0" leave it off.
bool probe_wanted() {
    const char* value = std::getenv(kEndProbeVariable);
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

// The processor time of the calling thread.
EndProbe::Clock::duration thread_cpu_time() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::duration_cast<EndProbe::Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                                 std::chrono::nanoseconds(now.tv_nsec));
}

double milliseconds(EndProbe::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

EndProbe::EndProbe(const workstation::Workstation& ws, platform::SurfaceView& paint_box)
    : ws_(ws), on_(probe_wanted()) {
    // The paint callback is hooked up only when the probe is on, which is why painted() has no
    // test of on_ of its own.
    if (on_) paint_box.on_painted([this] { painted(); });
}

void EndProbe::begin(int test) {
    if (!on_) return;
    test_ = test;
    // Clearing the last End's drawn time and paint mark lets a paint that comes before drawn()
    // count as a paint made during drawing.
    drawn_after_.reset();
    painted_while_drawing_ = false;
    begun_ = Clock::now();
    cpu_begun_ = thread_cpu_time();
}

void EndProbe::drawn() {
    // drawn() without a begin(), or after a line was already written, does nothing.
    if (!on_ || !begun_) return;
    drawn_after_ = Clock::now() - *begun_;
    cpu_drawn_after_ = thread_cpu_time() - cpu_begun_;
    // The graph was painted from inside End: its picture is on the screen as End returns.
    if (painted_while_drawing_) write_line(*drawn_after_, cpu_drawn_after_);
}

void EndProbe::painted() {
    // Paints while no End is being timed are ignored. Until drawn() has run, a paint only records
    // that End's own drawing reached the screen.
    if (!begun_) return;
    if (!drawn_after_) {
        painted_while_drawing_ = true;
        return;
    }
    write_line(Clock::now() - *begun_, thread_cpu_time() - cpu_begun_);
}

void EndProbe::write_line(Clock::duration painted_after, Clock::duration cpu_painted_after) {
    const core::ses& s = ws_.session;
    // A test number outside 1..kMaxTests is reported with 0 samples instead of being looked up.
    const int samples = test_ >= 1 && test_ <= core::kMaxTests ? s.test(test_).n_samples : 0;
    std::fprintf(stderr,
                 "End probe: test %d, %d samples at %d Hz: drawn %.1f ms, painted %.1f ms; "
                 "processor %.1f ms, %.1f ms\n",
                 test_, samples, s.sample_rate, milliseconds(*drawn_after_), milliseconds(painted_after),
                 milliseconds(cpu_drawn_after_), milliseconds(cpu_painted_after));
    std::fflush(stderr);
    // Clearing both values makes every later paint return early until the next begin().
    begun_.reset();
    drawn_after_.reset();
}

}  // namespace spiro::app
