// The flow monitor: its log (name, folder, header, coefficient lines, two lines per sample), the baseline
// and flow of each device's report layout, the trace and its span, the picture's read-out, and a long run
// of the simulated spirometer in virtual time. The session is never touched.
#include "testing/flow_monitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator_harness.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_flow_monitor.h"

namespace spiro::testing {
namespace {

using std::chrono::milliseconds;

std::vector<std::string> log_lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// A sixty-five-byte report whose four samples are `s` (report bytes 7..14: 4s = high × 64 + low).
device::RingSlot report_65(int s) {
    device::RingSlot slot{};
    for (int j = 0; j < 4; ++j) {
        slot[static_cast<std::size_t>(7 + 2 * j)] = static_cast<std::uint8_t>((4 * s) >> 6);
        slot[static_cast<std::size_t>(8 + 2 * j)] = static_cast<std::uint8_t>((4 * s) & 0x3F);
    }
    return slot;
}

// A ring slot from a received report's data bytes (report byte k at slot[k]).
device::RingSlot slot_of(const test::Bytes& data) {
    device::RingSlot slot{};
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), device::kReportDataBytes), slot.begin() + 1);
    return slot;
}

class CountingCanvas : public MonitorCanvas {
  public:
    void redraw(const MonitorPicture& picture) override {
        ++redraws;
        last = picture;
    }
    int redraws = 0;
    MonitorPicture last;
};

struct MonitorFixture {
    MonitorFixture() {
        ws.core->data_folder = folder.path();
        ws.device->link.hardware_version = 4;
        // Linear polynomials: 0.1 L/s per count out, 0.05 L/s per count in.
        ws.calibration->ecoefa = 0.1;
        ws.calibration->icoefa = 0.05;
        monitor.set_canvas(&canvas);
    }
    // Reports of one sample value until the baseline is measured (476 samples: 119 reports). The samples of
    // every later report are converted.
    void measure_baseline(int s) {
        for (int k = 0; k < 119; ++k) monitor.report(report_65(s));
    }

    test::TempFolder folder;
    workstation::Workstation ws;
    platform::VirtualTime time{{2024, 3, 5, 9, 5, 7, 0}};
    FlowMonitor monitor{workstation::flow_monitor_parts(ws), time, nullptr};
    CountingCanvas canvas;
};

TEST(FlowMonitor, LogIsNamedFromTheStartTimeAndHoldsHeaderCoefficientsAndTwoLinesPerSample) {
    MonitorFixture f;
    f.ws.calibration->icoefb = -0.000482494293752666;
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    EXPECT_EQ(f.ws.testing->dolphin_running, 1);
    EXPECT_EQ(f.monitor.log_path(), f.folder / "dolphin 9H5M7.txt");
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(f.monitor.log_path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    f.measure_baseline(512);
    f.monitor.report(report_65(522));  // 10 counts out: 1.0 L/s, then the smoothing spreads it
    f.monitor.stop();
    EXPECT_EQ(f.ws.testing->dolphin_running, 0);

    const auto lines = log_lines(f.monitor.log_path());
    ASSERT_EQ(lines.size(), 1u + 10u + 2u * 4u);
    EXPECT_EQ(lines[0], "Sample (335Hz), Flow (l/s)");
    EXPECT_EQ(lines[1], "ecoefa: 0.1");
    EXPECT_EQ(lines[2], "ecoefb: 0");
    EXPECT_EQ(lines[5], "ecoefe: 0");
    EXPECT_EQ(lines[6], "icoefa: 0.05");
    EXPECT_EQ(lines[7], "icoefb: -0.000482494293752666");
    // Each smoothed value is the mean of the 20 samples ending at it. Sample 1: 19 of 512 and 1 of 522 →
    // 512.5, 0.5 counts × 0.1 = 0.05 L/s. Sample 2: 2 of 522 → 513, 0.1 L/s.
    EXPECT_EQ(lines[11], "1,  512.5");
    EXPECT_EQ(lines[12], "1,  0.05");
    EXPECT_EQ(lines[13], "2,  513");
    EXPECT_EQ(lines[14], "2,  0.1");
    EXPECT_EQ(f.monitor.trace(1), 1);  // trunc(20 × 0.05)
    EXPECT_EQ(f.monitor.trace(2), 2);

    // A second Start within the same second replaces the log.
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    f.monitor.stop();
    EXPECT_EQ(log_lines(f.monitor.log_path()).size(), 11u);
}

TEST(FlowMonitor, ASampleAtTheBaselineTakesTheLastExpiratoryFlow) {
    MonitorFixture f;
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    f.measure_baseline(512);
    EXPECT_EQ(f.monitor.acquisition().baseline.baseline, 512);
    for (int k = 0; k < 6; ++k) f.monitor.report(report_65(612));  // 24 samples 100 counts out: 10 L/s
    EXPECT_EQ(f.monitor.trace(f.monitor.sample_count()), 200);     // trunc(20 × 10.0)
    // Back to 512: the smoothed values fall to 512 + 100 × k / 20; the last above the baseline is 517
    // (5 counts, 0.5 L/s); then the window holds only 512 and every sample is exactly at the baseline.
    for (int k = 0; k < 6; ++k) f.monitor.report(report_65(512));
    const std::int32_t n = f.monitor.sample_count();
    EXPECT_EQ(f.monitor.acquisition().smoothing.smoothed_now[3], 512);
    EXPECT_EQ(f.monitor.trace(n), 10);  // trunc(20 × 0.5)
    // Inspiration: 20 counts in × 0.05 = 1.0 L/s, stored negative.
    for (int k = 0; k < 6; ++k) f.monitor.report(report_65(492));
    EXPECT_EQ(f.monitor.trace(f.monitor.sample_count()), -20);
}

TEST(FlowMonitor, ASpanChangeScalesOnlyTheFollowingSamplesAndTheReadoutFollowsIt) {
    MonitorFixture f;
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    f.measure_baseline(512);
    for (int k = 0; k < 5; ++k) f.monitor.report(report_65(612));  // 20 samples: 10 L/s once smoothed
    const std::int32_t before = f.monitor.sample_count();
    EXPECT_EQ(before, 20);
    EXPECT_EQ(f.canvas.last.flow_text, "Flow: 10.00");
    f.monitor.set_scale(50);
    for (int k = 0; k < 5; ++k) f.monitor.report(report_65(612));
    EXPECT_EQ(f.monitor.trace(before), 200);      // 20 × 10, as drawn then
    EXPECT_EQ(f.monitor.trace(before + 1), 500);  // 50 × 10
    // The read-out divides by the span in force: 500 / 50 = 10.00 L/s (not 500 / 20 = 25.00).
    EXPECT_EQ(f.canvas.last.flow_text, "Flow: 10.00");
    EXPECT_EQ(f.canvas.last.time_text, "Time: 0s");
}

TEST(FlowMonitor, RedrawsAfterEveryBaselineReportThenEveryTwentySamples) {
    MonitorFixture f;
    f.monitor.set_long_trace(true);
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    f.measure_baseline(512);
    EXPECT_EQ(f.canvas.redraws, 119);  // n stays 0 while the baseline is measured
    for (int k = 0; k < 10; ++k) f.monitor.report(report_65(612));
    EXPECT_EQ(f.canvas.redraws, 119 + 2);  // n = 20 and n = 40

    const MonitorPicture& p = f.canvas.last;
    ASSERT_EQ(p.short_trace.size(), 1676u);
    ASSERT_EQ(p.long_trace.size(), 2011u);
    // Before 1675 samples the short trace runs from sample 0 to 1675; samples not yet taken lie on the
    // zero line. x = trunc(902 / 1675 × i + 0.5): i = 1675 gives 902.
    EXPECT_EQ(p.short_trace.front().x, 0);
    EXPECT_EQ(p.short_trace.back().x, 902);
    EXPECT_EQ(p.short_trace[40].y, 280 - 200);  // sample 40: trace 200
    EXPECT_EQ(p.short_trace[41].y, 280);
    // The long trace takes every tenth sample at a quarter of the height: sample 40 is point 4.
    EXPECT_EQ(p.long_trace[4].y, 480 - 50);
    EXPECT_EQ(p.long_trace.back().x, 902);
}

TEST(FlowMonitor, EachDeviceIsDecodedWithItsOwnReportLayout) {
    // The nine-byte device (simulated "brevix", started by its start command) carries its samples in report
    // bytes 1..8; read with the sixty-five-byte layout they would be whatever bytes 7..14 hold.
    auto devices = device::simulator::devices_from_setting("brevix");
    test::SimulatorHarness harness(devices.models.at(0));
    harness.send({0x00, 0x20, 0, 0, 0, 0, 0, 0, 0});
    harness.run(milliseconds(2000));
    const auto reports = harness.take();
    ASSERT_GE(reports.size(), 119u);

    MonitorFixture f;
    f.ws.device->link.hardware_version = 0;
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    double sum = 0;  // samples 76..475 make the baseline
    for (std::size_t r = 0; r < 119; ++r) {
        const auto samples = test::samples_9(reports[r]);
        for (int j = 0; j < 4; ++j) {
            const std::size_t index = r * 4 + static_cast<std::size_t>(j);
            if (index >= 76 && index < 476) sum += samples[static_cast<std::size_t>(j)];
        }
        f.monitor.report(slot_of(reports[r]));
    }
    EXPECT_GT(sum / 400, 400);
    EXPECT_DOUBLE_EQ(f.monitor.acquisition().baseline.baseline, sum / 400);
}

TEST(FlowMonitor, StopWithoutStartAndLogsThatCannotBeCreatedOrWrittenAreReported) {
    MonitorFixture f;
    EXPECT_FALSE(f.monitor.stop());
    EXPECT_EQ(f.ws.testing->dolphin_running, 0);

    // A full disk: the log's lines are lost, and Stop says so.
    std::filesystem::create_symlink("/dev/full", f.folder / "dolphin 9H5M7.txt");
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    f.measure_baseline(512);
    for (int k = 0; k < 5000; ++k) f.monitor.report(report_65(520));
    const auto lost = f.monitor.stop();
    ASSERT_TRUE(lost.has_value());
    EXPECT_NE(lost->find("could not be written whole"), std::string::npos);
    EXPECT_EQ(f.ws.testing->dolphin_running, 0);

    f.ws.core->data_folder = f.folder / "missing";
    const auto error = f.monitor.start(kMonitorWidth, kMonitorHeight);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("dolphin 9H5M7.txt"), std::string::npos);
    EXPECT_EQ(f.ws.testing->dolphin_running, 0);
    const std::int32_t samples = f.monitor.sample_count();
    f.monitor.report(report_65(612));  // the tick does not feed a monitor that did not start
    EXPECT_EQ(f.monitor.sample_count(), samples);
}

TEST(FlowMonitor, TwentyMinutesOfTheSimulatedSpirometerRunWithoutTouchingTheSession) {
    auto devices = device::simulator::devices_from_setting("spiro100");
    test::SimulatorHarness harness(devices.models.at(0));
    MonitorFixture f;
    f.ws.session->next_test = 3;
    f.ws.session->exp_coef[0] = 0.0123;
    f.ws.device->ring.hid_ring_write = 40;  // pending reports are dropped at Start
    f.ws.device->ring.hid_ring_read = 30;
    ASSERT_FALSE(f.monitor.start(kMonitorWidth, kMonitorHeight));
    EXPECT_EQ(f.ws.device->ring.hid_ring_read, 41);
    f.monitor.set_long_trace(true);

    std::size_t reports = 0;
    for (int second = 0; second < 20 * 60; ++second) {
        harness.run(milliseconds(1000));
        for (const auto& report : harness.take()) {
            f.monitor.report(slot_of(report));
            ++reports;
        }
    }
    f.monitor.stop();
    // 335 samples a second, four a report; the first 476 samples make the baseline.
    EXPECT_NEAR(static_cast<double>(reports), 20 * 60 * 335 / 4.0, 20);
    const auto samples = static_cast<std::int32_t>(reports * 4 - 476);
    EXPECT_EQ(f.monitor.sample_count(), samples);
    EXPECT_EQ(f.canvas.last.time_text, "Time: " + std::to_string(samples / 335) + "s");
    EXPECT_EQ(log_lines(f.monitor.log_path()).size(), 11u + 2u * static_cast<std::size_t>(samples));
    EXPECT_EQ(f.ws.session->next_test, 3);
    EXPECT_EQ(f.ws.session->exp_coef[0], 0.0123);
    for (int t = 1; t <= core::kMaxTests; ++t) EXPECT_TRUE(f.ws.session->test(t).samples.empty());
}

}  // namespace
}  // namespace spiro::testing
