#pragma once
// The report ring: 101 slots that carry the spirometer's input reports from the report handler to the
// acquisition tick. `hid_ring_write` is the newest slot stored and `hid_ring_read` the next slot to process;
// the slots from read to write (with wrap) are pending, none when read = write + 1. At most 100 reports can
// be pending: one that arrives while 100 are pending is not stored and is counted in `hid_ring_overflow`, so
// a report is never overwritten before the tick has seen it. The handler never moves `read`.
#include <array>
#include <cstdint>
#include <span>

namespace spiro::device {

inline constexpr int kRingSlots = 101;
inline constexpr int kRingSlotBytes = 101;
inline constexpr int kMaxPendingReports = kRingSlots - 1;
inline constexpr int kReportDataBytes = 64;  // report bytes 1..64; byte 0 (the report id) is not stored

// Slot byte k (1..64) holds report byte k; slot byte 0 and bytes 65..100 stay 0.
using RingSlot = std::array<std::uint8_t, kRingSlotBytes>;

struct ReportRing {
    std::array<RingSlot, kRingSlots> hid_ring{};
    std::int32_t hid_ring_write = 0;
    std::int32_t hid_ring_read = 1;
    std::int32_t hid_ring_snapshot = 0;
    std::uint8_t hid_ring_busy = 0;
    std::int64_t hid_ring_overflow = 0;  // reports refused because 100 were pending
};

// The slot after `slot`, wrapping from 100 to 0.
constexpr std::int32_t next_ring_slot(std::int32_t slot) {
    return slot >= kRingSlots - 1 ? 0 : slot + 1;
}

// Reports stored and not yet processed (0..100).
int pending_reports(const ReportRing& ring);

// The handler's store step: puts the report's data bytes (report bytes 1..64, without the id byte) into the
// next slot and makes it the newest. A shorter report leaves the rest of the slot's bytes 1..64 at 0; a
// longer one is cut to 64 bytes. Returns false, stores nothing and counts an overflow while 100 reports are
// pending.
bool store_report(ReportRing& ring, std::span<const std::uint8_t> data);

// Drops every pending report: read := write + 1 (Start and the flow monitor's start do this).
void drop_pending_reports(ReportRing& ring);

// The tick's walk. begin_ring_walk takes the snapshot of the newest slot; ring_walk_has_next says whether the
// snapshot slot is still pending (so the walk ends after processing it, and also ends at once when the
// pending reports were dropped during the walk); current_ring_slot is the slot at `read`.
// finish_ring_slot(ring, slot) moves `read` on past `slot` when `read` still points at it; when the pending
// reports were dropped while the slot was processed, `read` already points past them and stays.
void begin_ring_walk(ReportRing& ring);
bool ring_walk_has_next(const ReportRing& ring);
const RingSlot& current_ring_slot(const ReportRing& ring);
void finish_ring_slot(ReportRing& ring, std::int32_t slot);

}  // namespace spiro::device
