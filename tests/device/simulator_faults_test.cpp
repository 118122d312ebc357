// Fault injection: missing, late and hostile replies, failed writes, a silent device, blank and zeroed
// memory, non-finite calibration blocks, odd identities and two spirometers at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "device/simulator/memory_image.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "simulator_harness.h"

namespace spiro::device::simulator::simulator_faults_test {
namespace {

using std::chrono::milliseconds;
using test::Bytes;
using test::output_report;
using test::rb;
using test::replies_65;
using test::SimulatorHarness;

// Builds an EEPROM read (code 0x03 in report byte 2) from `address`; byte 5 asks for 0x32 = 50
// bytes, and byte 1 is 0x01 as in every command here.
Bytes eeprom_read(std::uint8_t address) {
    return output_report(65, {{1, 0x01}, {2, 0x03}, {4, address}, {5, 0x32}});
}

// Each test gets a fresh device. The test holds the same shared model the harness drives, so it
// can set faults and inspect memory and logs between sends.
struct Faulty : ::testing::Test {
    std::shared_ptr<SixtyFiveByteSpirometer> model = std::make_shared<SixtyFiveByteSpirometer>();
    SimulatorHarness harness{model};

    // take() first discards earlier reports, then the request is sent and virtual time runs for
    // `wait`. replies_65 keeps only reports whose byte 1 has bit 0 set, which drops the stream's
    // sample reports.
    std::vector<Bytes> replies_after(const Bytes& request, milliseconds wait) {
        harness.take();
        harness.send(request);
        harness.run(wait);
        return replies_65(harness.take());
    }
};

TEST_F(Faulty, MissingReplies) {
    // drop_next_replies counts down: only the first read goes unanswered and the second gets its
    // one reply. drop_replies then suppresses every reply while it is set.
    model->faults().drop_next_replies = 1;
    EXPECT_TRUE(replies_after(eeprom_read(174), milliseconds(100)).empty());
    EXPECT_EQ(replies_after(eeprom_read(174), milliseconds(100)).size(), 1u);
    model->faults().drop_replies = true;
    EXPECT_TRUE(replies_after(eeprom_read(174), milliseconds(100)).empty());
    EXPECT_EQ(model->received_commands().size(), 3u);  // every request was taken, none answered
}

TEST_F(Faulty, LateReplies) {
    // The reply is held 200 ms, so none arrives within 150 ms and one arrives once a further 60 ms
    // bring the clock to 210 ms; replies_after already emptied the list, so only those 60 ms are
    // counted.
    model->faults().reply_delay = milliseconds(200);
    EXPECT_TRUE(replies_after(eeprom_read(0), milliseconds(150)).empty());
    harness.run(milliseconds(60));
    EXPECT_EQ(replies_65(harness.take()).size(), 1u);
}

TEST_F(Faulty, FailedWritesReachNothing) {
    // The write stores 0x42 at address 10 (code 0x04, count 1, data from byte 15). Only the first
    // send fails, leaving the factory 0xFF; the retry stores the byte, and fail_writes then fails
    // every send, reads included.
    model->faults().fail_next_writes = 1;
    const Bytes write = output_report(65, {{1, 0x01}, {2, 0x04}, {4, 10}, {5, 1}, {15, 0x42}});
    EXPECT_FALSE(harness.send(write).ok);
    EXPECT_EQ(model->eeprom()[10], 0xFF);
    EXPECT_TRUE(harness.send(write).ok);
    EXPECT_EQ(model->eeprom()[10], 0x42);
    model->faults().fail_writes = true;
    EXPECT_FALSE(harness.send(eeprom_read(0)).ok);
    ASSERT_EQ(model->received().size(), 3u);  // logged all the same
    EXPECT_FALSE(model->received()[0].accepted);
    EXPECT_TRUE(model->received()[1].accepted);
    EXPECT_FALSE(model->received()[2].accepted);
}

TEST_F(Faulty, ASilentDeviceSendsNothingButTakesWrites) {
    // While silent, the device still accepts the write but delivers no report for a whole second,
    // not even samples.
    model->faults().silent = true;
    EXPECT_TRUE(harness.send(eeprom_read(0)).ok);
    harness.run(milliseconds(1000));
    EXPECT_TRUE(harness.reports.empty());
    model->faults().silent = false;
    harness.run(milliseconds(12));
    EXPECT_EQ(harness.reports.size(), 1u);  // the stream goes on from where time is
}

TEST_F(Faulty, HostileReplyFields) {
    // These override the next reply's header bytes whatever the request, here a temperature
    // request (code 0x05). Status 0xC9 keeps bit 0 set, so replies_65 still counts the report as a
    // reply.
    model->faults().reply_count = 255;
    model->faults().reply_address = 250;
    model->faults().reply_command = 0x03;
    model->faults().reply_status = 0xC9;
    const auto replies = replies_after(output_report(65, {{1, 0x01}, {2, 0x05}}), milliseconds(20));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(rb(replies[0], 1), 0xC9);
    EXPECT_EQ(rb(replies[0], 2), 0x03);  // a temperature reply dressed as an EEPROM read
    EXPECT_EQ(rb(replies[0], 4), 250);
    EXPECT_EQ(rb(replies[0], 5), 255);
    EXPECT_EQ(replies[0].size(), 64u);  // the claimed count does not lengthen the report
}

TEST(NineByteFaults, AWrongMarker) {
    auto model = std::make_shared<NineByteSpirometer>();
    // replies_9 looks for 0xA1 and would drop this reply, so the test reads the single report
    // delivered in 20 ms directly.
    model->faults().reply_marker = 0xA2;
    SimulatorHarness harness(model);
    harness.send({0x00, 0xA1, 0x01, 0x00, 0x02, 0x16, 0x17, 0x18, 0x19});
    harness.run(milliseconds(20));
    ASSERT_EQ(harness.reports.size(), 1u);
    EXPECT_EQ(rb(harness.reports[0], 1), 0xA2);
}

TEST_F(Faulty, BlankAndZeroedEeprom) {
    // An erased and a zeroed memory are each read back byte for byte, with the 50 payload bytes
    // starting at report byte 15.
    for (const std::uint8_t fill : {0xFF, 0x00}) {
        model->eeprom().fill(fill);
        const auto replies = replies_after(eeprom_read(174), milliseconds(20));
        ASSERT_EQ(replies.size(), 1u);
        for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(rb(replies[0], 15 + i), fill);
    }
}

TEST_F(Faulty, NonFiniteCalibrationBlocks) {
    CalibrationSet poisoned = default_calibration_set();
    poisoned.expiratory[0] = std::numeric_limits<double>::quiet_NaN();
    poisoned.inspiratory[1] = std::numeric_limits<double>::infinity();
    // The NaN and infinity go into the second set passed here, and the read from 174 returns them
    // unchanged: &replies[0][14] is report byte 15, the first payload byte.
    store_layout_a(model->eeprom(), default_calibration_set(), poisoned);
    // Normal block at 174: e1 at block byte 0, i2 at block byte 32.
    const auto replies = replies_after(eeprom_read(174), milliseconds(20));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(std::isnan(test::le_double(&replies[0][14])));
    EXPECT_TRUE(std::isinf(test::le_double(&replies[0][14 + 32])));
}

// Devices are listed in attach order. The first keeps its default product string and gets the
// serial set here; the second, with its product blanked, reports an empty serial too.
TEST(SimulatorIdentities, ASerialNumberStringAndAnEmptyProductString) {
    auto with_serial = std::make_shared<SixtyFiveByteSpirometer>();
    with_serial->identity().serial_number = "00042";
    auto unnamed = std::make_shared<SixtyFiveByteSpirometer>();
    unnamed->identity().product = "";
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController controller(bus);
    bus.attach(with_serial);
    bus.attach(unnamed);
    std::vector<std::pair<std::string, std::string>> listed;
    controller.enumerate([&](int, const platform::hid::HidDevice& device) {
        listed.emplace_back(device.product_string(), device.serial_number_string());
        return true;
    });
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, std::string>>{{"Cumbra spiro 100", "00042"}, {"", ""}}));
}

TEST(SimulatorIdentities, TwoSpirometersAttachedStreamToTheirOwnBindings) {
    auto first = std::make_shared<SixtyFiveByteSpirometer>();
    // The second device plays four samples of 700 counts, and the first, unscripted, streams 512.
    // check_out(0) and check_out(1) follow attach order, so each callback must see only its own
    // device's samples.
    auto second = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_mobile());
    SpirometerScript script;
    script.counts(std::vector<int>{700, 700, 700, 700});
    second->play(script);
    platform::hid::SimulatedHidBus bus;
    platform::hid::SimulatedHidController controller(bus);
    bus.attach(first);
    bus.attach(second);
    ASSERT_EQ(controller.device_count(), 2);
    std::vector<int> first_samples;
    std::vector<int> second_samples;
    auto a = controller.check_out(0);
    auto b = controller.check_out(1);
    a->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t> data) {
        const auto s = test::samples_65(Bytes(data.begin(), data.end()));
        first_samples.insert(first_samples.end(), s.begin(), s.end());
    });
    b->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t> data) {
        const auto s = test::samples_65(Bytes(data.begin(), data.end()));
        second_samples.insert(second_samples.end(), s.begin(), s.end());
    });
    // 12 ms give each device one report of four samples, which is why the script holds exactly
    // four.
    bus.run_for(milliseconds(12));
    EXPECT_EQ(first_samples, (std::vector<int>{512, 512, 512, 512}));
    EXPECT_EQ(second_samples, (std::vector<int>{700, 700, 700, 700}));
}

TEST(SimulatorSamples, BitsAboveTheSixAreMaskedByTheLayout) {
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    // A value of 3 sets both bits above the low six of each sample byte, as byte 7 shows;
    // decode_sample masks them with 0x3F, so the samples still read 512.
    model->faults().sample_top_bits = 3;
    SimulatorHarness harness(model);
    harness.run(milliseconds(12));
    ASSERT_EQ(harness.reports.size(), 1u);
    EXPECT_EQ(rb(harness.reports[0], 7) & 0xC0, 0xC0);
    EXPECT_EQ(test::samples_65(harness.reports[0]), (std::vector<int>{512, 512, 512, 512}));
}

}  // namespace
}  // namespace spiro::device::simulator::simulator_faults_test
