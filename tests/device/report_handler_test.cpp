/*
 * Checks show_read, which stores each incoming 64-byte report in the ring and, for status reports
 * only, decodes battery, charge code and infrared temperatures into the readings. The fixture
 * wires one ring, one set of readings, one output buffer and a recording writer into a single
 * handler context. Each test feeds reports through show_read and then inspects the ring counters,
 * the decoded readings and the output reports the writer captured.
 */
#include "device/report_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace spiro::device {
namespace {

// Keeps a copy of each output report and always returns success, so the handler's send path never
// fails in these tests.
class RecordingWriter : public OutputReportWriter {
  public:
    bool write_output_report(std::span<const std::uint8_t> report) override {
        written.emplace_back(report.begin(), report.end());
        return true;
    }
    std::vector<std::vector<std::uint8_t>> written;
};

// A 64-byte report (without its id byte): data[k - 1] is report byte k.
struct Report {
    std::array<std::uint8_t, 64> data{};
    std::uint8_t& byte(int k) { return data[static_cast<std::size_t>(k - 1)]; }
};

// Byte 1 set to 0xC8 marks a status report for decoding; byte 29 carries the raw battery value and
// every other byte stays zero.
Report status_report(std::uint8_t battery) {
    Report r;
    r.byte(1) = 0xC8;
    r.byte(29) = battery;
    return r;
}

struct HandlerFixture : ::testing::Test {
    ReportRing ring;
    StatusReadings readings;
    OutputReport out{};
    RecordingWriter device;
    // The ring, readings and output buffer are held by reference and the writer by pointer, so
    // each test reads back exactly what show_read changed.
    ReportHandlerContext context{ring, readings, out, &device, 4, 0};
};

TEST_F(HandlerFixture, StatusReportGivesBatteryVoltsAndChargeCode) {
    struct Case {
        std::uint8_t battery;
        double volts;  // battery × 0.01985 × 1.274
        std::uint8_t charge_code;
        std::uint8_t low_power;
    };
    // The charge code and low-power flag step at voltage thresholds: 150 gives 150 × 0.01985 ×
    // 1.274 ≈ 3.793 V, which is above 3.55 V, so 0x82 with no low-power flag.
    const Case cases[] = {
        {150, 3.793335, 0x82, 0},   // above 3.55 V
        {139, 3.5151571, 0x81, 1},  // below 3.54 V: the low-power text
        {140, 3.540446, 0x81, 0},   // between 3.54 and 3.55 V
        {159, 4.0209351, 0x84, 0},  // 3.15615 × 1.274: above 4.0 V
        {178, 4.5014242, 0x86, 0},  // 3.5333 × 1.274: above 4.5 V
    };
    for (const Case& c : cases) {
        show_read(context, status_report(c.battery).data);
        EXPECT_EQ(readings.spiro_battery_raw, c.battery);
        EXPECT_NEAR(readings.spiro_battery_volts, c.volts, 1e-6) << int(c.battery);
        EXPECT_EQ(readings.charge_code, c.charge_code) << int(c.battery);
        EXPECT_EQ(readings.low_power, c.low_power) << int(c.battery);
    }
    EXPECT_EQ(ring.hid_ring_write, 5);  // every report is stored too
}

TEST_F(HandlerFixture, InfraredTemperaturesUseHighTimes255) {
    Report r = status_report(150);
    // High bytes go at 42 and 40 and low bytes at 43 and 41; the raw value is high × 255 + low.
    r.byte(42) = 0x3A;
    r.byte(43) = 0x98;
    r.byte(40) = 0x3B;
    r.byte(41) = 0x00;
    show_read(context, r.data);
    EXPECT_EQ(readings.ir_temp1_raw, 14942);  // 58 × 255 + 152, not 15000
    // A linear scale and offset turn the raw count into Celsius: 14942 gives about 25.698 °C.
    EXPECT_NEAR(readings.ir_temp1, 14942 * 0.019999557717824 - 273.135507739938, 1e-9);
    EXPECT_NEAR(readings.ir_temp1, 25.698, 0.001);
    EXPECT_EQ(readings.ir_temp2_raw, 59 * 255);
    // The weather temperature mirrors the second infrared channel.
    EXPECT_DOUBLE_EQ(readings.weather_temperature, readings.ir_temp2);
}

TEST_F(HandlerFixture, ReplyReportIsStoredButNotDecoded) {
    Report r = status_report(150);
    r.byte(1) = 0x01;  // a reply, not 0xC8
    show_read(context, r.data);
    // The reply is stored at slot 1 with report byte 1 at slot byte 1, but the battery stays 0
    // because only 0xC8 reports decode.
    EXPECT_EQ(ring.hid_ring_write, 1);
    EXPECT_EQ(ring.hid_ring[1][1], 0x01);
    EXPECT_EQ(readings.spiro_battery_raw, 0);
}

TEST_F(HandlerFixture, NineByteDeviceAndClosingProgramOnlyStore) {
    // Hardware version 0 and a closing program each suppress decoding, though both reports are
    // still stored.
    context.hardware_version = 0;
    show_read(context, status_report(150).data);
    EXPECT_EQ(readings.spiro_battery_raw, 0);
    context.hardware_version = 5;
    context.app_closing = 1;
    show_read(context, status_report(150).data);
    EXPECT_EQ(readings.spiro_battery_raw, 0);
    EXPECT_EQ(ring.hid_ring_write, 2);
}

TEST_F(HandlerFixture, PendingLedGoesOutWithTheNextStatusReportOnly) {
    readings.led_pending = 0x42;
    readings.led_send_request = 1;
    out.fill(0x77);  // whatever the previous command left

    Report reply = status_report(150);
    reply.byte(1) = 0x01;
    // A reply does not release the pending LED value, so the request flag stays set.
    show_read(context, reply.data);
    EXPECT_TRUE(device.written.empty());
    EXPECT_EQ(readings.led_send_request, 1);

    show_read(context, status_report(150).data);
    ASSERT_EQ(device.written.size(), 1u);
    const std::vector<std::uint8_t>& sent = device.written[0];
    ASSERT_EQ(sent.size(), 65u);
    std::vector<std::uint8_t> expected(65, 0);  // the buffer is cleared before each command
    // Byte 22 of the 65-byte output report carries the LED value; the earlier 0x77 filler is gone.
    expected[22] = 0x42;
    EXPECT_EQ(sent, expected);
    // Clearing the request is what keeps the third status report below from sending again.
    EXPECT_EQ(readings.led_send_request, 0);

    show_read(context, status_report(150).data);
    EXPECT_EQ(device.written.size(), 1u);
}

TEST_F(HandlerFixture, ReportRefusedByAFullRingIsCountedAndStillDecoded) {
    // Report{} has byte 1 zero, so these 100 reports fill the ring without decoding; the ring
    // refuses the 101st, yet it is still decoded.
    for (int i = 0; i < 100; ++i) show_read(context, Report{}.data);
    show_read(context, status_report(150).data);
    EXPECT_EQ(ring.hid_ring_overflow, 1);
    EXPECT_EQ(ring.hid_ring_write, 100);
    EXPECT_EQ(readings.spiro_battery_raw, 150);
}

}  // namespace
}  // namespace spiro::device
