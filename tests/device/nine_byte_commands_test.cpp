// The nine-byte spirometer driven by raw command layouts: streaming on request, the serial through the
// read banks, and sector chunks written through the fill banks and read back.
#include <gtest/gtest.h>

#include <memory>

#include "device/simulator/nine_byte_spirometer.h"
#include "simulator_harness.h"

namespace spiro::device::simulator::nine_byte_commands_test {
namespace {

using test::Bytes;
using test::output_report;
using test::rb;
using test::replies_9;
using test::SimulatorHarness;

constexpr std::size_t kLength = 9;

Bytes nine(std::initializer_list<std::uint8_t> rb1_to_rb8) {
    Bytes report(kLength, 0);
    std::size_t k = 1;
    for (const std::uint8_t byte : rb1_to_rb8) report.at(k++) = byte;
    return report;
}

const Bytes kStream = nine({0x20});
const Bytes kSerial = nine({0xC5, 0xC5});
Bytes bank_read(std::uint8_t bank) {
    return nine({0xA1, 0x01, 0x00, bank, 0x16, 0x17, 0x18, 0x19});
}
Bytes bank_fill(std::uint8_t bank, std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3) {
    return nine({0xA1, 0x01, 0x00, bank, d0, d1, d2, d3});
}
Bytes sector_write(std::uint8_t sector, std::uint8_t chunk) {
    return nine({0xE1, sector, static_cast<std::uint8_t>(chunk * 8), 0x04, 0x33, 0x33, 0x33, 0x33});
}
Bytes sector_read(std::uint8_t sector, std::uint8_t chunk) {
    return nine({0xD1, sector, static_cast<std::uint8_t>(chunk * 8), 0x04, 0x33, 0x33, 0x33, 0x33});
}

struct NineByteCommands : ::testing::Test {
    std::shared_ptr<NineByteSpirometer> model = std::make_shared<NineByteSpirometer>();
    SimulatorHarness harness{model};

    void send(const Bytes& report) { EXPECT_TRUE(harness.send(report).ok); }
    std::vector<Bytes> replies_within(std::chrono::milliseconds duration) {
        harness.run(duration);
        return replies_9(harness.take());
    }
    // Writes an 8-byte chunk the way the host does: bank 4 = c7 c6 c5 c4, bank 5 = c3 c2 c1 c0, then the
    // sector command.
    void write_chunk(std::uint8_t sector, std::uint8_t chunk, const Bytes& c) {
        send(bank_fill(4, c[7], c[6], c[5], c[4]));
        send(bank_fill(5, c[3], c[2], c[1], c[0]));
        send(sector_write(sector, chunk));
    }
    // Reads a chunk back: the sector command, then banks 2 and 3, whose data are bank_bytes 7..4 and 3..0.
    Bytes read_chunk(std::uint8_t sector, std::uint8_t chunk) {
        harness.take();
        send(sector_read(sector, chunk));
        send(bank_read(2));
        send(bank_read(3));
        const auto replies = replies_within(std::chrono::milliseconds(20));
        EXPECT_EQ(replies.size(), 2u);
        if (replies.size() != 2) return {};
        Bytes bank_bytes(8);
        for (std::size_t j = 0; j < 4; ++j) {
            bank_bytes[7 - j] = rb(replies[0], 5 + j);
            bank_bytes[3 - j] = rb(replies[1], 5 + j);
        }
        return bank_bytes;
    }
};

TEST_F(NineByteCommands, StreamsOnlyAfterTheStartCommand) {
    harness.run(std::chrono::milliseconds(500));
    EXPECT_TRUE(harness.take().empty());

    send(kStream);
    harness.run(std::chrono::milliseconds(1000));
    // Report k leaves at ceil((4k + 4) × 1000 / 335) ms: 83 of them (k = 0..82) within the second.
    const auto reports = harness.take();
    ASSERT_EQ(reports.size(), 83u);
    for (const auto& report : reports) {
        ASSERT_EQ(report.size(), 8u);
        EXPECT_EQ(test::samples_9(report), (std::vector<int>{512, 512, 512, 512}));
    }
    EXPECT_EQ(harness.report_ids.size(), 0u);  // forgotten by take()
}

TEST_F(NineByteCommands, TheSerialComesThroughBanksTwoAndThree) {
    send(kSerial);
    send(bank_read(2));
    send(bank_read(3));
    const auto replies = replies_within(std::chrono::milliseconds(20));
    ASSERT_EQ(replies.size(), 2u);
    // Serial bytes 42 58 00 00 D2 04 00 00: bank 2 carries bytes 7..4, bank 3 bytes 3..0; marker A1, kind C5.
    EXPECT_EQ(replies[0], (Bytes{0xA1, 0xC5, 0x02, 0x00, 0x00, 0x00, 0x04, 0xD2}));
    EXPECT_EQ(replies[1], (Bytes{0xA1, 0xC5, 0x03, 0x00, 0x00, 0x00, 0x58, 0x42}));
    // Serial number = serial byte 0 × 256 + serial byte 1 = 0x42 × 256 + 0x58 = 66 × 256 + 88.
    EXPECT_EQ(rb(replies[1], 8) * 256 + rb(replies[1], 7), 16984);
}

TEST_F(NineByteCommands, AChunkReadsBackInItsOwnOrder) {
    const Bytes chunk = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    write_chunk(51, 0, chunk);
    EXPECT_EQ(model->bank(4), (std::array<std::uint8_t, 4>{0x08, 0x07, 0x06, 0x05}));
    EXPECT_EQ(model->bank(5), (std::array<std::uint8_t, 4>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), model->sector(51).begin()));
    EXPECT_EQ(read_chunk(51, 0), chunk);
}

TEST_F(NineByteCommands, AnEightyOneByteBlockTakesElevenChunksEachWay) {
    Bytes block(88);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(3 * i + 1);
    for (std::uint8_t k = 0; k < 11; ++k)
        write_chunk(61, k, Bytes(block.begin() + 8 * k, block.begin() + 8 * k + 8));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), model->sector(61).begin()));

    Bytes read;
    for (std::uint8_t k = 0; k < 11; ++k) {
        const Bytes chunk = read_chunk(61, k);
        read.insert(read.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(read, block);
}

TEST_F(NineByteCommands, FactorySectorsHoldTheDefaultCalibrationBlock) {
    // Block order e1 e2 e3 i1 i2 i3 e4 e5 i4 i5 at sector bytes 0..79.
    for (const int sector : {60, 61}) {
        const auto& s = model->sector(sector);
        EXPECT_EQ(test::le_double(&s[0]), 0.0869386968993765);
        EXPECT_EQ(test::le_double(&s[24]), 0.0754008684119769);
        EXPECT_EQ(test::le_double(&s[56]), 2.42155393340212e-11);
        EXPECT_EQ(test::le_double(&s[72]), 0.0);
    }
    EXPECT_EQ(model->sector(20)[1], 0xFF);  // erased: no owner text
}

TEST_F(NineByteCommands, LayoutsWithOtherFixedBytesAreIgnored) {
    const auto before = model->sector(51);
    send(nine({0xA1, 0x01, 0x00, 0x02, 0x16, 0x17, 0x18, 0x00}));  // bank read with a wrong byte
    send(nine({0xE1, 51, 0x00, 0x04, 0x33, 0x33, 0x33, 0x32}));    // sector write with a wrong byte
    send(nine({0x77}));                                            // no such command
    send(nine({0x20, 0x01}));                                      // stream with a stray byte
    EXPECT_TRUE(replies_within(std::chrono::milliseconds(100)).empty());
    EXPECT_EQ(model->sector(51), before);
    EXPECT_FALSE(model->streaming());
    EXPECT_TRUE(model->received_commands().empty());
    EXPECT_EQ(model->received().size(), 4u);
}

TEST_F(NineByteCommands, TheSixtyFiveByteLayoutsNeverReachIt) {
    EXPECT_FALSE(harness.send(output_report(65, {{1, 0x01}, {2, 0x03}})).ok);
    EXPECT_TRUE(model->received().empty());
}

}  // namespace
}  // namespace spiro::device::simulator::nine_byte_commands_test
