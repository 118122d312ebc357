#pragma once
// The test that End's benchmarks time: the longest test a rate records (20,000 samples at 335 Hz, 60,000 at
// 1000 Hz: the sample limits), breathing as a patient does around one forced blow.
#include "core/consultation_store.h"

namespace spiro::bench {

// Writes the breathing test of `rate` samples a second into `test` as the acquisition writes a recording:
// its sample count, raw samples, volume and flow. Nothing else of the record changes.
void write_breathing_test(core::test_record& test, int rate);

}  // namespace spiro::bench
