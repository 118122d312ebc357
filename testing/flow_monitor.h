#pragma once
// The flow monitor: outside any test it shows the patient's flow continuously and logs every sample. Start
// opens a log in the data folder, drops the pending reports and binds the spirometer and the climate device;
// from then on every report the acquisition tick walks is decoded with its own device's layout, smoothed,
// measured against a baseline of its first samples and turned into flow by the working polynomial (no BTPS,
// no continuation, no table). Each sample goes to the log twice (raw value, then flow) and into a trace of
// the last minute; every 20 samples (and after every report while the baseline is measured) the picture is
// recomposed from the last 5 seconds, and optionally the last 60 seconds, of the trace.
//
// The monitor records into its own working state, never into the session's test records; the trace is a
// ring, so it runs for as long as the monitor is left on. The session is not changed.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "calibration/coefficient_set.h"
#include "core/consultation_store.h"
#include "device/baseline.h"
#include "device/device_commands.h"
#include "device/device_state.h"
#include "device/report_ring.h"
#include "device/sample_decoding.h"
#include "device/smoothing.h"
#include "device/recording_loop_flags.h"
#include "platform/time_service.h"

namespace spiro::testing {

// The monitor's time axis counts 335 samples a second whatever the device's rate.
inline constexpr int kMonitorSamplesPerSecond = 335;
inline constexpr int kShortTraceSamples = 5 * kMonitorSamplesPerSecond;      // 1675
inline constexpr int kLongTraceSamples = 60 * kMonitorSamplesPerSecond;      // 20100
inline constexpr int kLongTraceStep = 10;                                    // every tenth sample
inline constexpr int kLongTracePoints = kLongTraceSamples / kLongTraceStep;  // 2010
inline constexpr int kRedrawEverySamples = 10;                               // n a multiple of 10
// Room for the longest span drawn, as a power of two so the ring index is a mask.
inline constexpr int kTraceRingSize = 32768;
static_assert(kTraceRingSize > kLongTraceSamples + kShortTraceSamples);

inline constexpr int kDefaultScale = 20;
inline constexpr int kMonitorWidth = 902;
inline constexpr int kMonitorHeight = 580;
// Where the texts and trace zero lines lie on the picture.
inline constexpr int kShortTraceZeroY = 280;
inline constexpr int kLongTraceZeroY = 480;

struct TracePoint {
    int x = 0;
    int y = 0;
};

// What a redraw shows: the two texts and the polylines, in the picture's pixels.
struct MonitorPicture {
    std::string time_text;                // "Time: 12s"
    std::string flow_text;                // "Flow: 1.25"
    std::vector<TracePoint> short_trace;  // 1676 points
    std::vector<TracePoint> long_trace;   // 2011 points, empty unless "Small Graph" is checked
};

// Draws what a redraw composed onto the monitor's picture buffer.
class MonitorCanvas {
  public:
    virtual ~MonitorCanvas() = default;
    virtual void redraw(const MonitorPicture& picture) = 0;
};

// The working state of the monitor's acquisition, apart from the test's.
struct MonitorAcquisition {
    device::DecodedSamples decoded;
    device::SmoothingState smoothing;
    device::BaselineState baseline;
    core::test_record baseline_record;  // receives the baseline only; no sample is stored
    double exp_flow = 0, insp_flow = 0;
    double signed_flow = 0;
    double volume = 0;
};

// What the monitor reads and writes of the program's state; every reference outlives the monitor.
struct FlowMonitorParts {
    const core::ses& session;                    // its sample rate only; never written
    device::DeviceState& device;                 // the ring, the link's report layout, the sample counter
    device::TestLoop& loop;                      // dolphin_running
    calibration::CalibrationState& calibration;  // the working set
    const std::filesystem::path& data_folder;    // where the logs go
    // The attached spirometer's own calibration, when it was read from it (it then becomes the working set
    // at Start); none otherwise.
    std::function<std::optional<calibration::CoefficientSet>()> device_normal_set;
};

class FlowMonitor {
  public:
    // `buttons` binds the spirometer and the climate device at Start; none binds nothing (tests that feed
    // reports themselves).
    FlowMonitor(const FlowMonitorParts& parts, platform::TimeService& time, device::ConnectButtons* buttons);
    ~FlowMonitor();
    FlowMonitor(const FlowMonitor&) = delete;
    FlowMonitor& operator=(const FlowMonitor&) = delete;

    void set_buttons(device::ConnectButtons* buttons) { buttons_ = buttons; }
    void set_canvas(MonitorCanvas* canvas) { canvas_ = canvas; }

    // Start (`SpeedButton1`): returns the error text when the log could not be created; the monitor then
    // does not start. A Start while running closes the running log first.
    std::optional<std::string> start(int width, int height);
    // Stop (`SpeedButton2`): the tick stops feeding the monitor and the log is closed. Returns the error
    // text when the log could not be written whole (a full disk). Harmless when not running.
    std::optional<std::string> stop();
    // The span buttons "10" .. "50": the scale of the samples that follow.
    void set_scale(std::int32_t scale);
    // "Small Graph": the 60-second trace is drawn too.
    void set_long_trace(bool shown) { long_trace_ = shown; }

    // The acquisition tick's flow-monitor path, for each report while the monitor runs.
    void report(const device::RingSlot& slot);
    // Composes the picture of the newest samples and hands it to the canvas (each report does this when
    // the sample count is a multiple of 10).
    void redraw();

    bool running() const;
    std::int32_t scale() const { return scale_; }
    std::int32_t sample_count() const { return sample_count_; }
    // The trace value of sample n (trunc(scale × flow), inspiration negative); 0 for a sample that is not
    // in the ring.
    std::int32_t trace(std::int32_t n) const;
    const std::filesystem::path& log_path() const { return log_path_; }
    const MonitorAcquisition& acquisition() const { return a_; }
    // The last picture composed.
    const MonitorPicture& picture() const { return picture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The log's file name for a start at this time of day: "dolphin 9H5M7.txt".
    static std::string log_name(const platform::LocalDateTime& at);

  private:
    // Returns the error text when the log could not be created.
    std::optional<std::string> open_log(const std::filesystem::path& path);
    // Returns false when the log could not be written whole.
    bool close_log();
    void write_coefficients();
    void convert_sample(double v);
    void write_line(std::int32_t n, const std::string& value);

    FlowMonitorParts p_;
    platform::TimeService& time_;
    device::ConnectButtons* buttons_;
    MonitorCanvas* canvas_ = nullptr;
    std::int32_t scale_ = kDefaultScale;
    std::int32_t sample_count_ = 0;
    int width_ = kMonitorWidth;
    int height_ = kMonitorHeight;
    bool long_trace_ = false;
    std::vector<std::int32_t> trace_;
    MonitorAcquisition a_;
    MonitorPicture picture_;
    std::filesystem::path log_path_;
    std::FILE* log_ = nullptr;
    std::vector<char> log_buffer_;
};

}  // namespace spiro::testing
