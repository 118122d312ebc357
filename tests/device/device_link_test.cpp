// The device link with simulated spirometers on the simulated HID bus: arrival, binding, reports through
// the ring in order, a burst larger than the ring, removal while streaming.
#include "device/device_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/consultation_store.h"
#include "device/device_state.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_acquisition.h"
#include "workstation/workstation_identification.h"

namespace spiro::device {
namespace {

using std::chrono::milliseconds;
using simulator::SixtyFiveByteSpirometer;

// A sample pair of a ring slot by the report layout: (high AND 0x3F) × 64 + (low AND 0x3F), / 4 rounded.
int slot_sample(const RingSlot& slot, int first_byte) {
    // Each byte contributes its low six bits, giving a 12-bit value from 0 to 4095, and adding 0.5
    // before truncation rounds the quarter, so bytes 0x20, 0x00 give 2048 / 4 = 512.
    const int value = (slot[static_cast<std::size_t>(first_byte)] & 0x3F) * 64 +
                      (slot[static_cast<std::size_t>(first_byte + 1)] & 0x3F);
    return static_cast<int>(value / 4.0 + 0.5);
}

// Records every report the tick walks outside a test.
struct IdleRecorder : NoAcquisitionHooks {
    // Keeps byte 1 as the status byte and decodes four sample pairs that start at bytes 7, 9, 11
    // and 13.
    void idle_report(const RingSlot& slot) override {
        status_bytes.push_back(slot[1]);
        for (int b = 7; b <= 13; b += 2) samples.push_back(slot_sample(slot, b));
    }
    void reset_hid() override { ++resets; }
    std::vector<int> samples;
    std::vector<std::uint8_t> status_bytes;
    int resets = 0;
};

// Members are built in declaration order, so the bus exists before both controllers and context is
// built last from ws, inputs, hooks and sink.
struct LinkFixture {
    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController spirometers{bus};
    platform::hid::SimulatedHidController climate{bus};
    AcquisitionInputs inputs;
    DeviceLink link{ws->session, workstation::identification_targets(*ws), spirometers, climate, inputs};
    IdleRecorder hooks;
    LiveFeedbackSink sink;
    AcquisitionContext context = acquisition_context(*ws, inputs, hooks, sink);

    // Virtual time in 10 ms steps, one acquisition tick after each.
    void run_with_ticks(milliseconds duration) {
        // Each 10 ms bus step is followed by one tick, so 100 ms gives ten ticks; a duration that
        // is not a multiple of 10 rounds up to the next step.
        for (milliseconds t{0}; t < duration; t += milliseconds(10)) {
            bus.run_for(milliseconds(10));
            acquisition_tick(context);
        }
    }
};

// Counts 0, 7, 14, ... (mod 1024): every report's samples differ from its neighbours'.
simulator::SpirometerScript counting_script(int samples) {
    // For example, i = 147 gives 1029 mod 1024 = 5, so the counts wrap but stay distinct from
    // their neighbours.
    std::vector<int> counts;
    for (int i = 0; i < samples; ++i) counts.push_back((i * 7) % 1024);
    simulator::SpirometerScript script;
    script.counts(counts);
    return script;
}

// Builds the same sequence as counting_script, so decoded samples can be compared with what was
// played.
std::vector<int> expected_counts(int samples) {
    std::vector<int> counts;
    for (int i = 0; i < samples; ++i) counts.push_back((i * 7) % 1024);
    return counts;
}

// Attaching alone identifies the device, marks it present and online and logs its arrival; no
// input callback exists, and ticks collect nothing until bind_spirometer.
TEST(DeviceLink, ArrivalIdentifiesAndBindingDeliversReports) {
    LinkFixture f;
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    f.bus.attach(model);
    const DeviceLinkState& link = f.ws->device->link;
    EXPECT_EQ(link.device_present, 1);
    EXPECT_EQ(link.hardware_version, 4);
    EXPECT_EQ(link.status_bar.label1_text, "ONLINE");
    EXPECT_EQ(link.history_list.lines.back(), "Arrival of Cumbra spiro 100");
    // The change that follows re-enumerates: the spirometer is chosen but delivers nothing yet.
    ASSERT_NE(f.link.spiro_device(), nullptr);
    EXPECT_FALSE(f.link.spiro_device()->has_input_report_callback());
    f.run_with_ticks(milliseconds(100));
    EXPECT_TRUE(f.hooks.samples.empty());

    f.link.bind_spirometer();
    EXPECT_TRUE(f.link.spiro_device()->has_input_report_callback());
    EXPECT_EQ(link.device_name_text, "Cumbra spiro 100");
    EXPECT_EQ(link.device_version_hex, "0112");
    EXPECT_EQ(link.device_model_code, "SM/SN");
    EXPECT_EQ(link.radio_device, 0);
    f.run_with_ticks(milliseconds(100));
    EXPECT_FALSE(f.hooks.samples.empty());
    EXPECT_EQ(f.hooks.samples.front(), 512);  // the simulated device rests at its baseline
}

// 4000 samples at four per report are 1000 reports; the loop ticks until at least 4000 samples
// arrive, trims any extras, and requires that no overflow was counted.
TEST(DeviceLink, ThousandReportsReachTheTickInOrder) {
    LinkFixture f;
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    model->play(counting_script(4000));
    f.bus.attach(model);
    f.link.bind_spirometer();
    while (f.hooks.samples.size() < 4000) f.run_with_ticks(milliseconds(10));
    f.hooks.samples.resize(4000);
    EXPECT_EQ(f.hooks.samples, expected_counts(4000));
    EXPECT_EQ(f.ws->device->ring.hid_ring_overflow, 0);
}

TEST(DeviceLink, BurstLargerThanTheRingIsCountedAndTheRingKeepsTheOldest) {
    LinkFixture f;
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    model->play(counting_script(2000));
    f.bus.attach(model);
    f.link.bind_spirometer();
    f.bus.run_for(milliseconds(2000));  // about 167 reports, no tick
    const auto sent = static_cast<std::int64_t>(model->stream_reports_sent());
    ASSERT_GT(sent, 100);
    // The ring holds 100 reports; every later report is dropped and counted, so the overflow count
    // equals sent - 100.
    EXPECT_EQ(pending_reports(f.ws->device->ring), 100);
    EXPECT_EQ(f.ws->device->ring.hid_ring_overflow, sent - 100);

    // One tick drains all 100 buffered reports, which gives 400 samples at four per report.
    acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.samples, expected_counts(400));  // the first 100 reports, none overwritten
}

// A live test runs for 500 ms at sample rate 335 until more than 100 baseline samples accumulate,
// and then the device is detached while it streams.
TEST(DeviceLink, RemovalDuringATestEndsItAndUnbinds) {
    LinkFixture f;
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    const auto id = f.bus.attach(model);
    f.link.bind_spirometer();
    testing::TestingState& loop = f.ws->testing;
    f.ws->session->sample_rate = 335;
    // The reset comes before the loop flags are set, so the baseline count measured afterwards
    // covers only this run.
    reset_acquisition_for_start(f.ws->device->acquisition);
    loop.test_running = loop.acquiring = 1;
    loop.toolbar.start_enabled = 1;
    f.run_with_ticks(milliseconds(500));
    EXPECT_GT(f.ws->device->acquisition.baseline.baseline_count, 100);

    f.bus.detach(id);
    const DeviceLinkState& link = f.ws->device->link;
    EXPECT_EQ(link.history_list.lines.back(), "Removal of Cumbra spiro 100");
    EXPECT_EQ(link.device_present, 0);
    EXPECT_EQ(link.status_bar.label1_text, "OFFLINE");
    EXPECT_EQ(loop.test_finished, 1);
    EXPECT_EQ(loop.toolbar.start_enabled, 0);
    EXPECT_EQ(f.link.spiro_device(), nullptr);
    EXPECT_TRUE(f.ws->device->lists.devlist.empty());

    // Captured after the removal; five further seconds of ticks must leave it and the reset
    // counter unchanged.
    const auto stored = f.ws->device->acquisition.baseline.baseline_count;
    f.run_with_ticks(milliseconds(5000));  // nothing arrives and the tick does nothing without a device
    EXPECT_EQ(f.ws->device->acquisition.baseline.baseline_count, stored);
    EXPECT_EQ(f.hooks.resets, 0);
}

// Two models stream on one bus, the mobile attached first, and the binder must pick the later
// table entry.
TEST(DeviceLink, TwoSpirometersOnlyTheChosenOneDelivers) {
    LinkFixture f;
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>(simulator::cumbra_spiro_mobile()));
    f.bus.attach(std::make_shared<SixtyFiveByteSpirometer>(simulator::cumbra_spiro_100()));
    f.link.bind_spirometer();
    // "Cumbra spiro 100" comes after "Cumbra spiro mobile" in the binding table.
    EXPECT_EQ(f.ws->device->link.device_name_text, "Cumbra spiro 100");
    f.run_with_ticks(milliseconds(500));
    ASSERT_FALSE(f.hooks.status_bytes.empty());
    for (std::uint8_t status : f.hooks.status_bytes) EXPECT_EQ(status, 0);  // no status report of the mobile
}

// A serial number is logged in parentheses, and an empty product falls back to the vendor and
// product ids; neither device counts as present, and binding finds no spirometer.
TEST(DeviceLink, SerialNumberAndEmptyProductAreListedButNotRecognised) {
    LinkFixture f;
    auto with_serial = std::make_shared<SixtyFiveByteSpirometer>();
    with_serial->identity().serial_number = "A1234";
    auto unnamed = std::make_shared<SixtyFiveByteSpirometer>();
    unnamed->identity().product.clear();
    f.bus.attach(with_serial);
    f.bus.attach(unnamed);
    EXPECT_EQ(f.ws->device->link.device_present, 0);
    const auto& lines = f.ws->device->link.history_list.lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Arrival of Cumbra spiro 100 (Serial=A1234)");
    EXPECT_EQ(lines[1], "Arrival of Device VID=5350 PID=0100");
    f.link.bind_spirometer();
    EXPECT_EQ(f.link.spiro_device(), nullptr);
}

// The mobile binds as a radio device; a pending LED value with led_send_request set must reach the
// model within 50 ms of ticks, which clears the request flag, and a battery reading must arrive as
// well.
TEST(DeviceLink, PendingLedGoesToTheDeviceWithItsNextStatusReport) {
    LinkFixture f;
    auto model = std::make_shared<SixtyFiveByteSpirometer>(simulator::cumbra_spiro_mobile());
    f.bus.attach(model);
    f.link.bind_spirometer();
    EXPECT_EQ(f.ws->device->link.radio_device, 1);
    EXPECT_EQ(f.ws->session->channel_flag, 60);
    f.ws->device->readings.led_pending = 0x85;
    f.ws->device->readings.led_send_request = 1;
    f.run_with_ticks(milliseconds(50));
    EXPECT_EQ(f.ws->device->readings.led_send_request, 0);
    EXPECT_EQ(model->led(), 0x85);
    EXPECT_GT(f.ws->device->readings.spiro_battery_raw, 0);
}

}  // namespace
}  // namespace spiro::device
