#pragma once
// Room for the trial records that End cuts a test into, made while the test records. The analysis cuts one
// trial record per run of expiratory or inspiratory flow (a zero flow neither ends nor extends a run), and
// a patient's quiet breathing at the baseline gives hundreds of short runs. Growing the records at End
// would take fresh memory whose every page the system has to supply there and then (about a third of End's
// time on a loaded machine); instead the recorder counts the runs of the flows it stores and keeps the
// record's trial storage ahead of them, written through once so that its pages are the program's already.
// Only the storage's capacity changes: the records themselves, their count and every value stay the same.
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::device {

struct TrialRoom {
    std::int32_t runs = 0;  // runs of one flow sign among the stored flows so far
    std::int8_t sign = 0;   // sign of the last flow that was not zero (-1, 0 none yet, 1)
};

// The stored flow of the next sample in recording order (1/15 L/s, as the record keeps it): counts a run
// when its sign differs from the last non-zero flow's, and grows `test`'s trial storage, doubling, so
// that it holds a record for every run counted (up to kMaxCurves) past its current size.
void note_stored_flow(TrialRoom& room, core::test_record& test, double flow);

}  // namespace spiro::device
