#pragma once
// Trial parameters of a segmented test: the volumes at a segment's ends, the forced-expiration values of
// an expiratory segment (FVC, FEV1/3/6 from the segment start and their ratios, PEF, FEF25/50/75,
// FEF25-75, FEF75-85, expiratory time), the inspiratory values of an inspiratory one (FIVC, PIF, FIF50,
// inspiratory time), and the maximal voluntary ventilation of a test from all its expiratory segments.
//
// Each routine takes a test number 1..10 and, where it works on one segment, a segment number 1..curve_count;
// any other number (0 = no best segment) computes and writes nothing. A segment whose samples do not lie
// inside the recorded series is left as it is.
#include "core/consultation_store.h"

namespace spiro::testing {

// Records the volume and flow at the segment's first and last sample as `start_volume`, `start_aux`,
// `end_volume` and `end_aux`: the reference levels of the later steps.
void extrapolate_graph(core::ses& session, int test_number, int curve_number);

// The trial parameters of one segment from its recorded start and end volumes.
void find_values(core::ses& session, int test_number, int curve_number);

// The test's `mvv` in L/min: the volume of every expiratory segment longer than 20 samples and above
// 0.01 L, summed and scaled to one minute of the recording; a segment that overlaps one already counted
// adds only its volume after that one's end, so no expired volume counts twice. Records each such
// segment's end volumes.
void find_mvv(core::ses& session, int test_number);

}  // namespace spiro::testing
