#pragma once
// Segmentation of one recorded test into trial segments (`curve` records): one segment per run of
// expiratory or inspiratory flow, the test's best expiratory and inspiratory segment (those of the highest
// peak flow; in a slow vital capacity those of the largest volume), and for every
// expiratory segment its start (where flow leaves zero before the peak) and its end (the first one-second
// stretch after the peak over which the volume changes by less than 0.025 L).
//
// In a forced or ventilation test a segment's peak is the test's highest flow up to it. A slow vital
// capacity measures each breath on its own: a segment's peak is its own highest flow, and an expiration
// that resumes after a second or more at rest is a new segment, so that the slow expiration's start, end,
// PEF and FEV1 are its own whatever the quiet breaths before it did and wherever the patient paused.
#include <cstdint>

#include "core/consultation_store.h"

namespace spiro::testing {

// The end criterion always works with one second and 0.025 L, whatever the settings file held; the
// settings record's decay cutoffs are set to these values whenever a test is segmented.
inline constexpr double kDecayCutoffTime = 1.0;    // s
inline constexpr double kDecayCutoffFlow = 0.025;  // L over the cutoff time

// Segments test `test_number` (1..10; any other number does nothing) into curve records 1..curve_count and
// chooses its best expiratory and inspiratory segment: in a forced or ventilation test the one with the
// highest peak flow (the first on a tie), in a slow vital capacity (`test_type` svc) the one with the
// largest expired or inspired volume between its own start and end (the first on a tie). Clears the session's
// best, second and third test groups, which the callers that need them establish again after their own
// analysis.
void segment_trials(core::ses& session, int test_number, core::TestType test_type);

}  // namespace spiro::testing
