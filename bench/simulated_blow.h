#pragma once
// The test that End's benchmarks time: the longest test a rate records (20,000 samples at 335 Hz, 60,000 at
// 1000 Hz: the sample limits) of the program's simulated spirometer ("spiro100"), recorded as the program
// records it.
#include "core/consultation_store.h"

namespace spiro::bench {

// Plays the simulated spirometer's forced demonstration (simulator::demonstration_script: a quiet baseline
// with its jitter, a forced expiration and a full inspiration, a rest; looped, so that the test holds a blow
// every 20 s up to its sample limit) at `rate` samples a second into the acquisition engine, report by
// report with a tick every 10 ms, from Start until the test ends itself at the sample limit, with the
// coefficients of a fresh data folder. Returns the recorded test: its samples, smoothed values, volume and
// flow, all newly allocated.
core::test_record record_simulated_blow(int rate);

}  // namespace spiro::bench
