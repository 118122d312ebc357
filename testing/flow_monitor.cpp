/*
 * Shows and logs a live flow signal outside any test. start opens a log file, writes the working
 * coefficients to it, resets the private acquisition state and sets the loop's running flag. After
 * that, each report passed to report() is decoded, smoothed and measured against a baseline until
 * the baseline phase ends; then every sample is converted to flow and written both to the log and
 * to a ring of scaled trace values. redraw reads that ring to build the time and flow texts and
 * one or two polylines, and hands them to the canvas. stop clears the flag and closes the log,
 * reporting whether everything was written.
 */
#include "testing/flow_monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "calibration/working_set.h"
#include "core/hardware_generation.h"
#include "core/number_text.h"
#include "device/flow_conversion.h"
#include "platform/cp1252.h"

namespace spiro::testing {
namespace {

// kTraceRingSize is a power of two, so n & kTraceMask equals n modulo the ring size for every
// non-negative n.
constexpr std::int32_t kTraceMask = kTraceRingSize - 1;
constexpr std::size_t kLogBufferBytes = 1 << 16;

std::size_t at(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

const char* const kCoefficientNames[] = {"ecoefa: ", "ecoefb: ", "ecoefc: ", "ecoefd: ", "ecoefe: ",
                                         "icoefa: ", "icoefb: ", "icoefc: ", "icoefd: ", "icoefe: "};

}  // namespace

FlowMonitor::FlowMonitor(const FlowMonitorParts& parts, platform::TimeService& time,
                         device::ConnectButtons* buttons)
    : p_(parts), time_(time), buttons_(buttons), trace_(kTraceRingSize, 0), log_buffer_(kLogBufferBytes) {
    // The extra point is needed because both loops in redraw run inclusive of the span's end.
    picture_.short_trace.reserve(kShortTraceSamples + 1);
    picture_.long_trace.reserve(kLongTracePoints + 1);
}

FlowMonitor::~FlowMonitor() {
    close_log();
}

bool FlowMonitor::running() const {
    return p_.loop.dolphin_running == 1;
}

std::string FlowMonitor::log_name(const platform::LocalDateTime& at) {
    return "dolphin " + std::to_string(at.hour) + "H" + std::to_string(at.minute) + "M" +
           std::to_string(at.second) + ".txt";
}

// When a restart is requested while running, a failed close is returned before anything else
// changes.
std::optional<std::string> FlowMonitor::start(int width, int height) {
    if (running()) {
        if (auto error = stop()) return error;
    }
    scale_ = kDefaultScale;
    width_ = width;
    height_ = height;

    // The log is opened before the running flag is set, so a failed open leaves the monitor
    // stopped.
    if (auto error = open_log(p_.data_folder / log_name(time_.local_now()))) return error;
    std::fputs("Sample (335Hz), Flow (l/s)\r\n", log_);

    p_.loop.dolphin_running = 1;
    sample_count_ = 0;
    std::fill(trace_.begin(), trace_.end(), 0);

    // Reports queued before the start are dropped, so the new baseline is measured only from fresh
    // samples.
    device::drop_pending_reports(p_.device.ring);

    // The device's own calibration, when it was read from the attached spirometer, becomes the working set.
    if (const auto device_set = p_.device_normal_set ? p_.device_normal_set() : std::nullopt) {
        calibration::set_working_set(p_.calibration, *device_set);
    }
    // The coefficients are written after the working set may have been replaced, so the log
    // records the set the samples are converted with.
    write_coefficients();

    // Resetting the acquisition state restarts the baseline phase and brings the volume back to 0.
    // A sample rate of 0 falls back to 335.
    a_ = MonitorAcquisition{};
    const std::int32_t rate = p_.session.sample_rate == 0 ? 335 : p_.session.sample_rate;
    a_.smoothing.smooth_len = device::smooth_len_for_rate(rate, device::kSmoothLen335);

    if (buttons_ != nullptr) {
        buttons_->press_read_button();
        buttons_->press_climate_button();
    }
    return std::nullopt;
}

std::optional<std::string> FlowMonitor::stop() {
    p_.loop.dolphin_running = 0;
    // The flag is cleared first, so the tick stops feeding even if the close fails. With no open
    // log there is nothing to report.
    if (log_ == nullptr || close_log()) return std::nullopt;
    return "The flow monitor log " + platform::path_text(log_path_) + " could not be written whole.";
}

void FlowMonitor::set_scale(std::int32_t scale) {
    scale_ = scale;
}

std::int32_t FlowMonitor::trace(std::int32_t n) const {
    if (n < 0) return 0;
    return trace_[at(n & kTraceMask)];
}

std::optional<std::string> FlowMonitor::open_log(const std::filesystem::path& path) {
    close_log();
    log_path_ = path;
    // The file is created with owner-only permissions and closed on exec. When fdopen fails, the
    // descriptor is closed here; errno is saved before that because close can change it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) log_ = ::fdopen(fd, "wb");
    if (log_ == nullptr) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return "The flow monitor log " + platform::path_text(path) +
               " could not be created: " + std::strerror(error);
    }
    // The 64 KiB buffer belongs to log_buffer_, which outlives the stream: the destructor body
    // closes the log before any member is destroyed.
    std::setvbuf(log_, log_buffer_.data(), _IOFBF, log_buffer_.size());
    return std::nullopt;
}

bool FlowMonitor::close_log() {
    if (log_ == nullptr) return true;
    // The error flag is read before fclose, and both checks must pass. log_ is cleared either way,
    // so a second close is a no-op.
    const bool written = std::ferror(log_) == 0;
    const bool closed = std::fclose(log_) == 0;
    log_ = nullptr;
    return written && closed;
}

void FlowMonitor::write_coefficients() {
    const auto e = calibration::working_coefficients(p_.calibration, calibration::Direction::expiratory);
    const auto i = calibration::working_coefficients(p_.calibration, calibration::Direction::inspiratory);
    // Entries 0 to 4 are the expiratory coefficients and 5 to 9 the inspiratory ones, matching the
    // order of kCoefficientNames.
    for (int k = 0; k < 10; ++k) {
        const double c = k < 5 ? e[at(k)] : i[at(k - 5)];
        std::fputs(kCoefficientNames[k], log_);
        std::fputs(core::format_general(c).c_str(), log_);
        std::fputs("\r\n", log_);
    }
}

void FlowMonitor::write_line(std::int32_t n, const std::string& value) {
    if (log_ == nullptr) return;
    std::fprintf(log_, "%d,  %s\r\n", n, value.c_str());
}

void FlowMonitor::report(const device::RingSlot& slot) {
    if (!running()) return;
    device::AcquisitionState& shared = p_.device.acquisition;
    // The shared device counter advances even though the samples are not stored in a test.
    shared.samples_counted += device::kSamplesPerReport;

    // Each device by its own report layout: the nine-byte device's samples are report bytes 1..8.
    if (core::is_nine_byte_generation(p_.device.link.hardware_version)) {
        std::copy_n(slot.begin() + 1, 10, a_.decoded.old_report_bytes.begin() + 1);
        device::decode_nine_byte_samples(a_.decoded);
    } else {
        device::decode_sixty_five_byte_samples(a_.decoded, slot);
    }
    device::smooth_report(a_.smoothing, a_.decoded.old_sample_raw);

    device::BaselineState& b = a_.baseline;
    // The count stops rising once it reaches the end of the baseline phase.
    if (b.baseline_count < device::kBaselinePhaseEnd) b.baseline_count += device::kSamplesPerReport;
    if (b.baseline_count < device::kBaselinePhaseEnd) {
        device::get_baseline(b, a_.decoded.old_sample_raw, false, a_.baseline_record);
    } else {
        for (const double v : a_.smoothing.smoothed_now) convert_sample(v);
    }
    // sample_count_ rises only in convert_sample, so it stays 0 during the baseline phase and
    // every report redraws.
    if (sample_count_ % kRedrawEverySamples == 0) redraw();
}

void FlowMonitor::convert_sample(double v) {
    const double baseline = a_.baseline.baseline;
    // The working polynomial is applied directly here, with no BTPS or continuation, unlike a
    // test.
    const std::int32_t rate = p_.session.sample_rate == 0 ? 335 : p_.session.sample_rate;
    // The counter is pre-incremented, so the first converted sample is 1.
    const std::int32_t n = ++sample_count_;
    if (v > baseline) {
        const auto c = calibration::working_coefficients(p_.calibration, calibration::Direction::expiratory);
        a_.exp_flow = device::flow_polynomial(c, v - baseline);
        a_.signed_flow = -a_.exp_flow;
        a_.volume += a_.exp_flow / rate;
    } else if (v < baseline) {
        const auto c = calibration::working_coefficients(p_.calibration, calibration::Direction::inspiratory);
        a_.insp_flow = device::flow_polynomial(c, baseline - v);
        a_.signed_flow = a_.insp_flow;
        a_.volume -= a_.insp_flow / rate;
    }
    write_line(n, core::format_general(v));
    // A sample exactly at the baseline keeps the last expiratory flow.
    if (v >= baseline) {
        // With scale 20, a flow of 1.234 L/s is stored as trunc(24.68) = 24. Inspiration is stored
        // negative.
        trace_[at(n & kTraceMask)] = static_cast<std::int32_t>(std::trunc(scale_ * a_.exp_flow));
        write_line(n, core::format_general(a_.exp_flow));
    } else {
        trace_[at(n & kTraceMask)] = -static_cast<std::int32_t>(std::trunc(scale_ * a_.insp_flow));
        write_line(n, core::format_general(a_.insp_flow));
    }
}

void FlowMonitor::redraw() {
    const std::int32_t n = sample_count_;
    // Integer division: 1000 samples shows "2s".
    picture_.time_text = "Time: " + std::to_string(n / kMonitorSamplesPerSecond) + "s";
    // The shown flow is rebuilt from the truncated trace value, so 24 / 20 gives 1.2 rather than
    // 1.234.
    picture_.flow_text = "Flow: " + core::format_fixed(static_cast<double>(trace(n)) / scale_, 5, 2);

    picture_.long_trace.clear();
    if (long_trace_) {
        // Until 60 s have passed the span starts at sample 0, and the points beyond n read the
        // zeros written at start.
        const std::int32_t s60 = std::max(0, n - kLongTraceSamples);
        // With a width of 902, each of the 2010 steps advances about 0.449 px, so the last point
        // lands at x 902.
        const double x_step = static_cast<double>(width_) / kLongTraceSamples * kLongTraceStep;
        for (int i = 0; i <= kLongTracePoints; ++i) {
            // The long trace is drawn at a quarter of the short trace's height. Picture y grows
            // downward, so expiration is drawn above the zero line.
            const double value = trace(s60 + kLongTraceStep * i) / 4.0;
            picture_.long_trace.push_back({static_cast<int>(std::trunc(x_step * i + 0.5)),
                                           kLongTraceZeroY - static_cast<int>(std::trunc(value + 0.5))});
        }
    }
    picture_.short_trace.clear();
    const std::int32_t s5 = std::max(0, n - kShortTraceSamples);
    // With a width of 902, each of the 1675 samples advances about 0.539 px.
    const double x_step = static_cast<double>(width_) / kShortTraceSamples;
    for (int i = 0; i <= kShortTraceSamples; ++i) {
        const double value = trace(s5 + i);
        picture_.short_trace.push_back({static_cast<int>(std::trunc(x_step * i + 0.5)),
                                        kShortTraceZeroY - static_cast<int>(std::trunc(value + 0.5))});
    }
    if (canvas_ != nullptr) canvas_->redraw(picture_);
}

}  // namespace spiro::testing
