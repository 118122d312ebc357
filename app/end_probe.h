#pragma once
// A timing probe of End in the running program, on when $SPIROMETER_PROBE_END is set (to anything but
// empty or 0): for each End (the End button, the sample limit, the MVV's end) it writes one line to the
// standard error output, from the moment End was called to the end of its analysis and drawing, and to the
// end of the main graph's paint that shows it (the picture handed to the screen): the next paint after End,
// or, when End's own drawing painted the graph before it returned (a frame paints at once), End's return:
//
//   End probe: test 1, 20000 samples at 335 Hz: drawn 25.0 ms, painted 26.1 ms; processor 5.0 ms, 6.1 ms
//
// The processor times are the user-interface thread's own (what it computed, without the time it waited for
// a core on a loaded machine).
// Off, it costs one test of a flag per End.
#include <chrono>
#include <optional>

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::platform {
class SurfaceView;
}  // namespace spiro::platform

namespace spiro::app {

inline constexpr const char* kEndProbeVariable = "SPIROMETER_PROBE_END";

class EndProbe {
  public:
    using Clock = std::chrono::steady_clock;

    // On when the environment variable says so; the paint box is the main graph's.
    EndProbe(const workstation::Workstation& ws, platform::SurfaceView& paint_box);
    EndProbe(const EndProbe&) = delete;
    EndProbe& operator=(const EndProbe&) = delete;

    bool on() const { return on_; }
    // End was called for test `test`.
    void begin(int test);
    // End's analysis and drawing returned.
    void drawn();

  private:
    void painted();
    void write_line(Clock::duration painted_after, Clock::duration cpu_painted_after);

    const workstation::Workstation& ws_;
    bool on_ = false;
    int test_ = 0;
    std::optional<Clock::time_point> begun_;
    std::optional<Clock::duration> drawn_after_;
    bool painted_while_drawing_ = false;
    Clock::duration cpu_begun_{}, cpu_drawn_after_{};
};

}  // namespace spiro::app
