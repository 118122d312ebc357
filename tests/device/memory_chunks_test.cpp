// How EEPROM and flash transfers are cut into requests.
#include "device/memory_chunks.h"

#include <gtest/gtest.h>

namespace spiro::device {
namespace {

TEST(EepromRange, AcceptsOnlyRangesInsideTheEeprom) {
    struct Case {
        int address, count;
        bool ok;
    };
    for (const Case& c : {Case{0, 250, true}, Case{0, 255, true}, Case{1, 255, true}, Case{255, 1, true},
                          Case{128, 128, true}, Case{0, 256, false}, Case{0, 0, false}, Case{-1, 10, false},
                          Case{256, 1, false}, Case{200, 60, false}, Case{250, 7, false}}) {
        SCOPED_TRACE(::testing::Message() << c.address << "+" << c.count);
        EXPECT_EQ(eeprom_range_ok(c.address, c.count), c.ok);
    }
}

TEST(EepromReadBurst, FiveRequestsOfFiftyWrapAt256) {
    EXPECT_EQ(eeprom_read_addresses(174), (std::array<int, 5>{174, 224, 18, 68, 118}));
    EXPECT_EQ(eeprom_read_addresses(0), (std::array<int, 5>{0, 50, 100, 150, 200}));
}

void expect_chunks(const std::vector<MemoryChunk>& chunks, const std::vector<MemoryChunk>& expected) {
    ASSERT_EQ(chunks.size(), expected.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].address, expected[i].address);
        EXPECT_EQ(chunks[i].length, expected[i].length);
        EXPECT_EQ(chunks[i].source_offset, expected[i].source_offset);
    }
}

TEST(EepromWriteBurst, FiftyByteChunksAndTheRest) {
    expect_chunks(eeprom_write_chunks(110, 64), {{110, 50, 0}, {160, 14, 50}});
    expect_chunks(eeprom_write_chunks(128, 128), {{128, 50, 0}, {178, 50, 50}, {228, 28, 100}});
    // A multiple of 50 has no empty last request.
    expect_chunks(eeprom_write_chunks(0, 100), {{0, 50, 0}, {50, 50, 50}});
    expect_chunks(eeprom_write_chunks(35, 16), {{35, 16, 0}});
}

TEST(FlashChunks, NeverCrossABlockNorExceedFiftyBytes) {
    expect_chunks(flash_chunks(0x5100, 50), {{0x5100, 50, 0}});
    // 0x5130 is offset 48 of block 0: 16 bytes there, 34 in block 64.
    expect_chunks(flash_chunks(0x5130, 50), {{0x5130, 16, 0}, {0x5140, 34, 16}});
    expect_chunks(flash_chunks(0x513C, 10), {{0x513C, 4, 0}, {0x5140, 6, 4}});
    // A whole block: 50 bytes, then the block's last 14 (a new chunk also restarts the 50-byte count).
    expect_chunks(flash_chunks(0x5100, 64), {{0x5100, 50, 0}, {0x5132, 14, 50}});
    // Across a page: the chunk at 0x5200 starts a new block (and page).
    expect_chunks(flash_chunks(0x51F0, 40), {{0x51F0, 16, 0}, {0x5200, 24, 16}});
    EXPECT_TRUE(flash_chunks(0x5100, 0).empty());
}

}  // namespace
}  // namespace spiro::device
