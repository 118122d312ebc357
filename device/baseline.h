#pragma once
// The zero-flow baseline, measured at the start of every test. Samples 0..75 are ignored (the sensor
// settles); the 400 samples 76..475 form the window whose mean is the baseline. During a test the window
// must be quiet (at most 9 counts from lowest to highest, 30 when forced) or the phase starts over.
#include <array>
#include <cstdint>

#include "core/consultation_store.h"
#include "device/sample_decoding.h"

namespace spiro::device {

inline constexpr int kBaselineWindow = 400;
inline constexpr int kBaselineFirstCount = 80;  // baseline_count at the first report of the window
inline constexpr int kBaselineDoneCount = 476;  // baseline_count when the window is full
inline constexpr int kBaselinePhaseEnd = 480;   // the phase ends here: samples 476.. are converted to flow

// The store positions of the running test and the baseline working state.
struct BaselineState {
    std::int32_t baseline_count = 0;  // samples stored in the current test; the next sample's index
    std::array<std::int32_t, kBaselineWindow + 1> baseline_ring{};  // [1..400]
    std::int32_t baseline_fill = 1;                                 // next index of baseline_ring
    double baseline_sum = 0;
    double baseline = 0;  // raw counts
    std::uint8_t baseline_taken = 0;
    std::uint8_t force_baseline = 0;  // widens the stability limit to 30 counts
    std::uint8_t skip_settle = 0;     // accept the window without the stability test
    std::int32_t channel_index1 = 0, channel_index2 = 0, channel_index3 = 0;
};

enum class BaselineOutcome {
    ignored,     // samples 0..75: the sensor settles
    collecting,  // the report's samples went into the window
    measured,    // window full, no test running: the test's baseline is set
    accepted,    // window full and quiet: the test's baseline is set and taken
    restarted,   // window full but not quiet: the phase starts over at sample 0
};

struct BaselineStep {
    BaselineOutcome outcome = BaselineOutcome::ignored;
    std::int32_t progress = -1;  // progress bar position for this report (0..100); −1 before the window
};

// `baseline_store`: appends the four samples to baseline_ring. Samples beyond its 400 entries are not kept.
void baseline_store(BaselineState& state, const std::array<std::int32_t, kSamplesPerReport>& samples);

// `baseline_is_stable`: largest − smallest of the window at most 9 (30 with force_baseline), or skip_settle.
bool baseline_is_stable(const BaselineState& state);

// `TForm1.get_baseline`: one report's step of the baseline phase, called after the report's four samples
// were stored (baseline_count is then 4, 8, 12, ...). `test_running` 0 is the re-processing of a stored test.
BaselineStep get_baseline(BaselineState& state, const std::array<std::int32_t, kSamplesPerReport>& samples,
                          bool test_running, core::test_record& test);

}  // namespace spiro::device
