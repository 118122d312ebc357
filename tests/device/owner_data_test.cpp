// Owner texts in flash and sectors, and the sector memory test.
#include "device/owner_data.h"

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "device/field_codecs.h"
#include "memory_fakes.h"

namespace spiro::device {
namespace {

TEST(OwnerData, FromFlashPages) {
    command_test::CommandFixture f;
    command_test::LongReportMemoryFake fake;
    // After each message processing, the fake answers the requests accepted so far and feeds the
    // replies into f.memory.
    f.device.responder = [&] { fake.respond(f.device, f.memory); };
    const auto put = [&](int address, const std::string& text) {
        // Each text is a length byte at the page start, followed by its characters. Flash starts
        // as all 0xFF, so a page that was never written reads as empty.
        fake.flash[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), fake.flash.begin() + address + 1);
    };
    put(0x5100, "Northside Clinic");
    put(0x5200, "1 High Street");
    put(0x5500, "555 0100");
    ff_read_owner_control(f.commands);
    EXPECT_EQ(f.memory.owner.owner_name, "Northside Clinic");
    EXPECT_EQ(f.memory.owner.owner_address1, "1 High Street");
    EXPECT_EQ(f.memory.owner.owner_address2, "");  // erased page
    EXPECT_EQ(f.memory.owner.owner_phone, "555 0100");
    // One memo line per owner field plus a closing rule; only the first and the last two are
    // checked here.
    ASSERT_EQ(f.device.memo.size(), 6u);
    EXPECT_EQ(f.device.memo[0], "Owner Name:     Northside Clinic");
    EXPECT_EQ(f.device.memo[4], "Owner phone:     555 0100");
    EXPECT_EQ(f.device.memo[5], "------------------------------------------");
}

TEST(OwnerData, FromSectors) {
    command_test::CommandFixture f;
    command_test::NineByteMemoryFake fake;
    f.device.responder = [&] { fake.respond(f.device, f.memory); };
    // Both texts go in through the fake's fill-bank and sector-write path, so the read below
    // checks the write and the read against each other.
    write_pic_string(f.commands, 20, "Dr Owner");
    write_pic_string(f.commands, 24, "555 0199");
    read_owner_control(f.commands);
    EXPECT_EQ(f.memory.owner.owner_name, "Dr Owner");
    EXPECT_EQ(f.memory.owner.owner_address1, "");
    EXPECT_EQ(f.memory.owner.owner_phone, "555 0199");
}

TEST(MemoryTest, PassesWhenTheSectorReadsBack) {
    command_test::CommandFixture f;
    command_test::NineByteMemoryFake fake;
    f.device.responder = [&] { fake.respond(f.device, f.memory); };
    // Every pattern byte stays at or below 254, the same bound that random patterns keep further
    // down.
    const MemoryTestPattern pattern = {1, 2, 3, 4, 250, 251, 252, 254};
    EXPECT_TRUE(test_memory(f.commands, pattern));
    // The written pattern appears on a "W:" line and the read-back on an "R:" line; both match
    // when the sector answers.
    EXPECT_EQ(f.device.memo.at(0), "W: 1 2 3 4 250 251 252 254");
    EXPECT_EQ(f.device.memo.at(1), "R: 1 2 3 4 250 251 252 254");
    EXPECT_EQ(f.device.memo.size(), 2u);
}

TEST(MemoryTest, FailsWhenNothingAnswers) {
    command_test::CommandFixture f;  // no device memory behind the requests
    EXPECT_FALSE(test_memory(f.commands, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.device.memo.size(), 7u);  // "W:" and six "R:" lines
    // random_memory_test_pattern never yields a byte above 254.
    for (const auto b : random_memory_test_pattern()) EXPECT_LE(b, 254);
}

}  // namespace
}  // namespace spiro::device
