#include "device/trial_room.h"

#include <algorithm>
#include <cstddef>

namespace spiro::device {

namespace {

// The first room made: enough for the runs of a few seconds of quiet breathing, 25 KB.
constexpr std::size_t kFirstRoom = 64;

}  // namespace

void note_stored_flow(TrialRoom& room, core::test_record& test, double flow) {
    const std::int8_t sign = flow < 0 ? -1 : (flow > 0 ? 1 : 0);
    if (sign == 0 || sign == room.sign) return;
    room.sign = sign;
    ++room.runs;
    // Records 1..runs, with record 0 unused, beside those the record already holds.
    const std::size_t held = test.curves.size();
    const std::size_t wanted =
        std::max(held, static_cast<std::size_t>(std::min(room.runs, core::kMaxCurves)) + 1);
    if (test.curves.capacity() >= wanted) return;
    const std::size_t room_for = std::min(std::max({wanted * 2, kFirstRoom, held}),
                                          static_cast<std::size_t>(core::kMaxCurves) + 1);
    // Growing the size writes zeroed records through the new storage, so the system supplies its pages
    // now; shrinking back keeps the storage (a vector never gives back capacity on its own).
    test.curves.resize(room_for);
    test.curves.resize(held);
}

}  // namespace spiro::device
