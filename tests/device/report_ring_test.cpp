#include "device/report_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace spiro::device {
namespace {

// A 64-byte report whose bytes 1 and 2 carry a sequence number (low, high) and whose last byte is 0xEE.
std::array<std::uint8_t, 64> numbered_report(int number) {
    std::array<std::uint8_t, 64> data{};
    data[0] = static_cast<std::uint8_t>(number & 0xFF);
    data[1] = static_cast<std::uint8_t>(number >> 8);
    data[63] = 0xEE;
    return data;
}

int number_in(const RingSlot& slot) {
    return slot[1] | (slot[2] << 8);
}

// One tick's walk as the acquisition tick does it; returns the numbers of the reports processed.
std::vector<int> walk(ReportRing& ring) {
    std::vector<int> seen;
    begin_ring_walk(ring);
    while (ring_walk_has_next(ring)) {
        const std::int32_t slot = ring.hid_ring_read;
        seen.push_back(number_in(current_ring_slot(ring)));
        finish_ring_slot(ring, slot);
    }
    return seen;
}

TEST(ReportRing, StartsEmptyWithWriteZeroAndReadOne) {
    ReportRing ring;
    EXPECT_EQ(ring.hid_ring_write, 0);
    EXPECT_EQ(ring.hid_ring_read, 1);
    EXPECT_EQ(pending_reports(ring), 0);
    EXPECT_TRUE(walk(ring).empty());
}

TEST(ReportRing, StoresReportBytesOneToSixtyFourAtSlotBytesOneToSixtyFour) {
    ReportRing ring;
    ASSERT_TRUE(store_report(ring, numbered_report(0x1234)));
    const RingSlot& slot = ring.hid_ring[1];
    EXPECT_EQ(ring.hid_ring_write, 1);
    EXPECT_EQ(slot[0], 0);  // the report id is not stored
    EXPECT_EQ(slot[1], 0x34);
    EXPECT_EQ(slot[2], 0x12);
    EXPECT_EQ(slot[64], 0xEE);
    EXPECT_EQ(slot[65], 0);
}

TEST(ReportRing, ShortReportClearsTheRestOfTheSlotAndLongReportIsCut) {
    ReportRing ring;
    // Fill slot 1, drain it, and come round to slot 1 again with a nine-byte device's 8 data bytes.
    store_report(ring, numbered_report(7));
    for (int i = 0; i < 100; ++i) {
        walk(ring);
        store_report(ring, numbered_report(i));
    }
    walk(ring);
    ASSERT_EQ(ring.hid_ring_write, 0);
    const std::array<std::uint8_t, 8> eight{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(store_report(ring, eight));
    ASSERT_EQ(ring.hid_ring_write, 1);
    EXPECT_EQ(ring.hid_ring[1][8], 8);
    EXPECT_EQ(ring.hid_ring[1][9], 0);
    EXPECT_EQ(ring.hid_ring[1][64], 0);  // 0xEE of the earlier report is gone

    std::vector<std::uint8_t> long_report(70, 0x55);
    ASSERT_TRUE(store_report(ring, long_report));
    EXPECT_EQ(ring.hid_ring[2][64], 0x55);
    EXPECT_EQ(ring.hid_ring[2][65], 0);
}

TEST(ReportRing, NewestReportIsProcessedInTheSameWalk) {
    ReportRing ring;
    store_report(ring, numbered_report(1));
    store_report(ring, numbered_report(2));
    EXPECT_EQ(walk(ring), (std::vector<int>{1, 2}));
    EXPECT_EQ(pending_reports(ring), 0);
    EXPECT_TRUE(walk(ring).empty());
}

TEST(ReportRing, HoldsAtMostOneHundredPendingAndCountsTheRefused) {
    ReportRing ring;
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(store_report(ring, numbered_report(i)));
    EXPECT_EQ(ring.hid_ring_write, 100);
    EXPECT_EQ(pending_reports(ring), 100);

    EXPECT_FALSE(store_report(ring, numbered_report(101)));
    EXPECT_FALSE(store_report(ring, numbered_report(102)));
    EXPECT_EQ(ring.hid_ring_overflow, 2);
    EXPECT_EQ(ring.hid_ring_write, 100);

    std::vector<int> expected;
    for (int i = 1; i <= 100; ++i) expected.push_back(i);
    EXPECT_EQ(walk(ring), expected);  // none overwritten

    ASSERT_TRUE(store_report(ring, numbered_report(103)));
    EXPECT_EQ(ring.hid_ring_write, 0);  // after slot 100 comes slot 0
    EXPECT_EQ(walk(ring), std::vector<int>{103});
}

TEST(ReportRing, ThousandReportsArriveInOrderAcrossManyWraps) {
    ReportRing ring;
    std::vector<int> seen;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(store_report(ring, numbered_report(i)));
        if (i % 7 == 6) {  // the tick runs after every few reports
            for (int n : walk(ring)) seen.push_back(n);
        }
    }
    for (int n : walk(ring)) seen.push_back(n);
    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(ring.hid_ring_overflow, 0);
}

TEST(ReportRing, DropPendingDropsExactlyWhatIsPending) {
    ReportRing ring;
    for (int i = 1; i <= 5; ++i) store_report(ring, numbered_report(i));
    drop_pending_reports(ring);
    EXPECT_EQ(pending_reports(ring), 0);
    EXPECT_EQ(ring.hid_ring_read, 6);
    EXPECT_TRUE(walk(ring).empty());
    store_report(ring, numbered_report(6));
    EXPECT_EQ(walk(ring), std::vector<int>{6});

    // With the ring full, dropping frees all 100 places.
    for (int i = 0; i < 100; ++i) store_report(ring, numbered_report(i));
    drop_pending_reports(ring);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(store_report(ring, numbered_report(500 + i)));
    EXPECT_EQ(walk(ring).front(), 500);
}

TEST(ReportRing, WalkEndsWhenPendingReportsAreDroppedDuringIt) {
    ReportRing ring;
    for (int i = 1; i <= 10; ++i) store_report(ring, numbered_report(i));
    begin_ring_walk(ring);
    std::vector<int> seen;
    while (ring_walk_has_next(ring)) {
        const std::int32_t slot = ring.hid_ring_read;
        seen.push_back(number_in(current_ring_slot(ring)));
        if (seen.size() == 3) {
            store_report(ring, numbered_report(11));  // arrives while the walk runs
            drop_pending_reports(ring);               // and a start drops everything pending
            store_report(ring, numbered_report(12));  // the first report after the drop
        }
        finish_ring_slot(ring, slot);
    }
    // The walk stops instead of running round the ring through stale slots, and the report that came after
    // the drop is still pending for the next tick.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walk(ring), std::vector<int>{12});
}

}  // namespace
}  // namespace spiro::device
