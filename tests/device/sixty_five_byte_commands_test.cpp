// The sixty-five-byte spirometer driven by raw command layouts: memory written and read back, chunked
// reads, flash chunks, temperature, control reports and the radio base.
#include <gtest/gtest.h>

#include <memory>

#include "device/simulator/sixty_five_byte_spirometer.h"
#include "simulator_harness.h"

namespace spiro::device::simulator::sixty_five_byte_commands_test {
namespace {

using test::Bytes;
using test::output_report;
using test::rb;
using test::replies_65;
using test::SimulatorHarness;

// Output reports are 65 bytes: index 0 is the report id (0) and indexes 1..64 are report bytes
// 1..64. Received reports hold only the 64 data bytes.
constexpr std::size_t kLength = 65;

// Asks for 0x32 = 50 bytes, the most a reply carries from report byte 15 to byte 64; byte 3 is set
// to zero explicitly.
Bytes eeprom_read(std::uint8_t address) {
    return output_report(kLength, {{1, 0x01}, {2, 0x03}, {3, 0x00}, {4, address}, {5, 0x32}});
}

// Copies payload in from index first_byte on. first_byte + payload.size() must stay within the
// report's length, since std::copy checks no bounds.
Bytes with_payload(Bytes report, std::size_t first_byte, const Bytes& payload) {
    std::copy(payload.begin(), payload.end(), report.begin() + static_cast<std::ptrdiff_t>(first_byte));
    return report;
}

// Byte 4 holds the address and byte 5 the count taken from the payload size, with data from byte
// 15; a payload over 255 bytes would wrap the count.
Bytes eeprom_write(std::uint8_t address, const Bytes& payload) {
    const auto n = static_cast<std::uint8_t>(payload.size());
    return with_payload(output_report(kLength, {{1, 0x01}, {2, 0x04}, {3, 0x00}, {4, address}, {5, n}}), 15,
                        payload);
}

// Chunks address flash as page x 256 + block + offset: page 0x51, block 0, offset 48 is 0x5130,
// and page 0x51, block 64, offset 0 is 0x5140.
Bytes flash_read(std::uint8_t page, std::uint8_t block, std::uint8_t n, std::uint8_t offset) {
    return output_report(kLength, {{1, 0x01}, {2, 0x01}, {3, page}, {4, block}, {5, n}, {6, offset}});
}

Bytes flash_write(std::uint8_t page, std::uint8_t block, std::uint8_t offset, const Bytes& payload) {
    const auto n = static_cast<std::uint8_t>(payload.size());
    return with_payload(
        output_report(kLength, {{1, 0x01}, {2, 0x02}, {3, page}, {4, block}, {5, n}, {6, offset}}), 15,
        payload);
}

// n bytes counting up from `first`, wrapping past 255 through the cast.
Bytes counting_bytes(std::size_t n, std::uint8_t first) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Reply data index 14 is report byte 15, where every payload starts.
Bytes payload_of(const Bytes& reply, std::size_t n) {
    return Bytes(reply.begin() + 14, reply.begin() + 14 + static_cast<std::ptrdiff_t>(n));
}

struct SixtyFiveByteCommands : ::testing::Test {
    std::shared_ptr<SixtyFiveByteSpirometer> model = std::make_shared<SixtyFiveByteSpirometer>();
    SimulatorHarness harness{model};

    // Sends one request and returns the replies that arrive within 20 ms.
    std::vector<Bytes> ask(const Bytes& report) {
        // Discarding earlier reports first keeps stream reports and old replies out of this
        // request's answer.
        harness.take();
        EXPECT_TRUE(harness.send(report).ok);
        harness.run(std::chrono::milliseconds(20));
        return replies_65(harness.take());
    }
};

TEST_F(SixtyFiveByteCommands, EepromWriteThenReadBack) {
    // Bytes 1..50 go to addresses 100..149; the write gets no reply, yet memory shows it at once.
    const Bytes data = counting_bytes(50, 1);
    EXPECT_TRUE(ask(eeprom_write(100, data)).empty());  // a write is not answered
    EXPECT_TRUE(std::equal(data.begin(), data.end(), model->eeprom().begin() + 100));

    const auto replies = ask(eeprom_read(100));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(rb(replies[0], 1), 0x01);  // reply
    EXPECT_EQ(rb(replies[0], 2), 3);     // EEPROM read
    EXPECT_EQ(rb(replies[0], 4), 100);   // address
    EXPECT_EQ(rb(replies[0], 5), 50);    // count
    EXPECT_EQ(payload_of(replies[0], 50), data);
}

TEST_F(SixtyFiveByteCommands, AChunkedReadAnswersEveryChunkAndRunsOnPastTheTopByWrapping) {
    // Every address holds its own value a ^ 0x5A, so any shifted or misplaced byte in a read shows
    // up.
    for (std::size_t a = 0; a < 256; ++a) model->eeprom()[a] = static_cast<std::uint8_t>(a ^ 0x5A);
    // The five requests of an 80-byte read from 174: 174, 224, 18, 68, 118, 50 bytes each.
    for (const std::uint8_t address : {174, 224, 18, 68, 118}) {
        const auto replies = ask(eeprom_read(address));
        ASSERT_EQ(replies.size(), 1u) << int(address);
        EXPECT_EQ(rb(replies[0], 4), address);
        for (std::size_t i = 0; i < 50; ++i) {
            // Addresses wrap modulo 256: from 224, byte i = 32 is address 0 and the chunk ends at
            // 17, so the next request starts at 18.
            ASSERT_EQ(rb(replies[0], 15 + i), ((address + i) & 0xFF) ^ 0x5A) << int(address) << " + " << i;
        }
    }
}

TEST_F(SixtyFiveByteCommands, WritesThatDoNotFitAreRefused) {
    // 230 + 30 = 260 runs past 255, a count of 0 carries nothing, and 51 exceeds the 50 bytes from
    // byte 15 to 64. Memory must stay as it was and every logged request must be marked not
    // accepted.
    const auto before = model->eeprom();
    harness.send(eeprom_write(230, counting_bytes(30, 1)));  // would end past address 255
    harness.send(output_report(kLength, {{1, 0x01}, {2, 0x04}, {4, 10}, {5, 0}}));  // no byte
    harness.send(
        output_report(kLength, {{1, 0x01}, {2, 0x04}, {4, 10}, {5, 51}}));  // more than the report holds
    EXPECT_EQ(model->eeprom(), before);
    for (const auto& received : model->received()) EXPECT_FALSE(received.accepted);
}

TEST_F(SixtyFiveByteCommands, FactoryMemoryHoldsLayoutAWithTheDefaultSets) {
    const auto& e = model->eeprom();
    const auto at = [&](std::size_t address) { return test::le_double(&e[address]); };
    // Factory block bytes 0..63 at 110..173 (e1 e2 e3 i1 i2 i3 e4 e5), bytes 64..79 at 35..50 (i4 i5).
    EXPECT_EQ(at(110), 0.0869386968993765);
    EXPECT_EQ(at(118), -0.000482494293752666);
    EXPECT_EQ(at(126), 3.97020008182745e-06);
    EXPECT_EQ(at(134), 0.0754008684119769);
    EXPECT_EQ(at(142), -0.00025524387897886);
    EXPECT_EQ(at(150), 4.54741893613945e-07);
    EXPECT_EQ(at(158), -1.65704084684709e-08);
    EXPECT_EQ(at(166), 2.42155393340212e-11);
    EXPECT_EQ(at(35), 0.0);
    EXPECT_EQ(at(43), 0.0);
    // Normal block at 174..253 in the same order.
    EXPECT_EQ(at(174), 0.0869386968993765);
    // Doubles sit eight bytes apart in block order e1 e2 e3 i1 i2 i3 e4 e5 i4 i5, so 198 = 174 +
    // 24 is i1, 230 = 174 + 56 is e5 and 246 = 174 + 72 is i5.
    EXPECT_EQ(at(198), 0.0754008684119769);
    EXPECT_EQ(at(230), 2.42155393340212e-11);
    EXPECT_EQ(at(246), 0.0);
    // Climate 760 mmHg (F8 02 00 00), 22 °C, 40 %; serial at 70..77; upright offsets 0 stored as 128.
    EXPECT_EQ(Bytes(e.begin() + 100, e.begin() + 106), (Bytes{0xF8, 0x02, 0x00, 0x00, 22, 40}));
    EXPECT_EQ(Bytes(e.begin() + 70, e.begin() + 78), (Bytes{'S', 'O', 0x00, 0x17, 0xA9, 0x16, 0x01, 0x00}));
    EXPECT_EQ(Bytes(e.begin() + 60, e.begin() + 63), (Bytes{128, 128, 128}));
}

TEST_F(SixtyFiveByteCommands, FlashChunksAreWrittenAndReadBackWithinTheirBlocks) {
    // 50 bytes from 0x5130: 16 bytes at offset 48 of block 0, then 34 bytes at offset 0 of block 64.
    const Bytes data = counting_bytes(50, 0x40);
    const Bytes first(data.begin(), data.begin() + 16);
    const Bytes second(data.begin() + 16, data.end());
    // Replies to writes are ignored. Together the two chunks fill 0x5130..0x5161 without a gap.
    ask(flash_write(0x51, 0, 48, first));
    ask(flash_write(0x51, 64, 0, second));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), model->flash().begin() + 0x5130));

    const auto one = ask(flash_read(0x51, 0, 16, 48));
    const auto two = ask(flash_read(0x51, 64, 34, 0));
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    // Each reply carries code 0x01 in byte 2 and the request's block, count and offset in bytes 4,
    // 5 and 6.
    EXPECT_EQ(rb(one[0], 2), 1);
    EXPECT_EQ(rb(one[0], 4), 0);
    EXPECT_EQ(rb(one[0], 5), 16);
    EXPECT_EQ(rb(one[0], 6), 48);
    EXPECT_EQ(rb(two[0], 4), 64);
    EXPECT_EQ(rb(two[0], 6), 0);
    EXPECT_EQ(payload_of(one[0], 16), first);
    EXPECT_EQ(payload_of(two[0], 34), second);

    // A chunk that would cross its 64-byte block is refused and not answered.
    EXPECT_TRUE(ask(flash_read(0x51, 0, 20, 48)).empty());
    // Offset 60 plus 8 bytes reaches 68, past the block's 64, so the write is refused and 0x523C
    // (0x5200 + 60) keeps its erased 0xFF.
    ask(flash_write(0x52, 0, 60, counting_bytes(8, 1)));
    EXPECT_EQ(model->flash()[0x523C], 0xFF);
}

TEST_F(SixtyFiveByteCommands, TemperatureReplyCarriesTheSensorReading) {
    model->environment().sensor_temperature_c = 25.5;
    const auto replies = ask(output_report(kLength, {{1, 0x01}, {2, 0x05}}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(rb(replies[0], 2), 5);
    // 25.5 °C × 32 = 816 = 12 × 64 + 48: high byte 12, low byte 48 × 4; read back as ((hi AND 7F) × 64 + lo
    // div 4) / 32.
    EXPECT_EQ(rb(replies[0], 15), 12);
    EXPECT_EQ(rb(replies[0], 16), 192);
}

TEST_F(SixtyFiveByteCommands, ControlReportsSetTheChargeRateAndTheLed) {
    // The sends' results are not checked; what is tested is the order of classified commands and
    // the state left behind.
    harness.send(output_report(kLength, {}));                                                // idle
    harness.send(output_report(kLength, {{30, 0x81}, {31, 0x81}, {32, 0x80}, {33, 0x81}}));  // medium rate
    harness.send(output_report(kLength, {{22, 0x84}}));                                      // LED
    harness.send(output_report(kLength, {{2, 0x04}}));                               // version-4 start
    harness.send(output_report(kLength, {{1, 0x01}, {2, 0x09}, {20, 7}, {21, 9}}));  // pixel
    EXPECT_EQ(model->received_commands(),
              (std::vector<Command>{Command::idle, Command::set_charge_rate, Command::led, Command::start_v4,
                                    Command::pixel_write}));
    // {0x80, 0x81} matches report bytes 32 and 33 of the charge-rate report, and the pixel matches
    // bytes 20 and 21.
    EXPECT_EQ(model->charge_rate(), (std::array<std::uint8_t, 2>{0x80, 0x81}));
    EXPECT_EQ(model->led(), 0x84);
    EXPECT_EQ(model->pixel(), (std::array<std::uint8_t, 2>{7, 9}));
}

TEST_F(SixtyFiveByteCommands, EveryOutputReportIsLoggedWithItsTime) {
    // The log entry keeps the 65-byte report as sent, id byte included, together with the bus's
    // virtual time of 7 ms.
    harness.run(std::chrono::milliseconds(7));
    const Bytes led = output_report(kLength, {{22, 0x82}});
    harness.send(led);
    ASSERT_EQ(model->received().size(), 1u);
    EXPECT_EQ(model->received()[0].bytes, led);
    EXPECT_EQ(model->received()[0].time, std::chrono::milliseconds(7));
}

TEST_F(SixtyFiveByteCommands, TheNineByteStartCommandNeverReachesTheDevice) {
    // A nine-byte report sent to this device fails. Unlike the writes failed by injected faults,
    // it never reaches the device's log.
    const auto result = harness.send(output_report(9, {{1, 0x20}}));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(model->received().empty());
}

TEST(SixtyFiveByteRadioBase, RequestsGoToTheBaseWhileTheDeviceAddressesIt) {
    // While the mobile device addresses its radio base, requests with the EEPROM codes go to the
    // base's own memory and are logged as radio-base commands.
    auto model = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_mobile());
    SimulatorHarness harness(model);
    model->set_radio_base_addressed(true);
    // Ten bytes per request; write data from report byte 16 (byte 15 is not data).
    // The base holds calibration blocks at 0..143 and its serial at 240..247; 150..159 are erased.
    Bytes write = output_report(kLength, {{1, 0x01}, {2, 0x04}, {3, 0x00}, {4, 150}, {5, 10}, {15, 0xEE}});
    write = with_payload(write, 16, counting_bytes(10, 0xA0));
    harness.send(write);
    EXPECT_TRUE(std::equal(write.begin() + 16, write.begin() + 26, model->radio_base_eeprom().begin() + 150));
    // The untouched neighbours 149 and 160 show that exactly the ten data bytes were stored, and
    // byte 15's 0xEE was not.
    EXPECT_EQ(model->radio_base_eeprom()[149], 0xFF);
    EXPECT_EQ(model->radio_base_eeprom()[160], 0xFF);

    harness.take();
    // Reads 10 bytes (0x0A) from 240: the base's eight serial bytes, then two erased ones.
    harness.send(output_report(kLength, {{1, 0x01}, {2, 0x03}, {3, 0x00}, {4, 240}, {5, 0x0A}}));
    harness.run(std::chrono::milliseconds(20));
    const auto replies = replies_65(harness.take());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(rb(replies[0], 2), 3);  // answered with the EEPROM read code
    EXPECT_EQ(rb(replies[0], 4), 240);
    EXPECT_EQ(rb(replies[0], 5), 10);
    // The base's serial at 240..247, then erased bytes.
    EXPECT_EQ(payload_of(replies[0], 10),
              (Bytes{'S', 'M', 0x00, 0x18, 0x58, 0x19, 0x01, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(model->received_commands(),
              (std::vector<Command>{Command::radio_base_write, Command::radio_base_read}));

    // Once the base is no longer addressed, the same read code is logged as an ordinary EEPROM
    // read again.
    model->set_radio_base_addressed(false);
    harness.send(eeprom_read(240));
    EXPECT_EQ(model->received_commands().back(), Command::eeprom_read);
}

TEST(SixtyFiveByteVer5, HasNoMemoryToAnswerFromButStreams) {
    // This device answers neither an EEPROM read nor a temperature request, yet its sample stream
    // goes on, and both requests are logged as not accepted.
    auto model = std::make_shared<SixtyFiveByteSpirometer>(brevix_spirometer_ver5());
    SimulatorHarness harness(model);
    harness.send(eeprom_read(0));
    harness.send(output_report(kLength, {{1, 0x01}, {2, 0x05}}));
    harness.run(std::chrono::milliseconds(100));
    const auto reports = harness.take();
    EXPECT_TRUE(replies_65(reports).empty());
    EXPECT_EQ(reports.size(), 8u);  // reports at 12, 24, 36, 48, 60, 72, 84 and 96 ms
    for (const auto& received : model->received()) EXPECT_FALSE(received.accepted);
}

}  // namespace
}  // namespace spiro::device::simulator::sixty_five_byte_commands_test
