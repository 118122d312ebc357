#include "device/report_ring.h"

#include <algorithm>

namespace spiro::device {

namespace {

// Steps from `from` forward to `to` around the ring (0..100).
int ring_distance(std::int32_t from, std::int32_t to) {
    return ((to - from) % kRingSlots + kRingSlots) % kRingSlots;
}

}  // namespace

int pending_reports(const ReportRing& ring) {
    return ring_distance(ring.hid_ring_read, next_ring_slot(ring.hid_ring_write));
}

bool store_report(ReportRing& ring, std::span<const std::uint8_t> data) {
    if (pending_reports(ring) >= kMaxPendingReports) {
        ++ring.hid_ring_overflow;
        return false;
    }
    ring.hid_ring_write = next_ring_slot(ring.hid_ring_write);
    RingSlot& slot = ring.hid_ring[static_cast<std::size_t>(ring.hid_ring_write)];
    const std::size_t length = std::min<std::size_t>(data.size(), kReportDataBytes);
    std::copy_n(data.begin(), length, slot.begin() + 1);
    std::fill(slot.begin() + 1 + static_cast<std::ptrdiff_t>(length), slot.begin() + 1 + kReportDataBytes, 0);
    return true;
}

void drop_pending_reports(ReportRing& ring) {
    ring.hid_ring_read = next_ring_slot(ring.hid_ring_write);
}

void begin_ring_walk(ReportRing& ring) {
    ring.hid_ring_snapshot = ring.hid_ring_write;
}

bool ring_walk_has_next(const ReportRing& ring) {
    // The snapshot slot is pending while it lies within read..write. Normally this is "read differs from
    // snapshot + 1"; it also stops the walk when the pending reports were dropped while the walk ran.
    return ring_distance(ring.hid_ring_read, ring.hid_ring_snapshot) < pending_reports(ring);
}

const RingSlot& current_ring_slot(const ReportRing& ring) {
    return ring.hid_ring[static_cast<std::size_t>(ring.hid_ring_read)];
}

void finish_ring_slot(ReportRing& ring, std::int32_t slot) {
    if (ring.hid_ring_read == slot) ring.hid_ring_read = next_ring_slot(slot);
}

}  // namespace spiro::device
