/*
 * Runs the baseline phase one report at a time. get_baseline ignores reports until the count
 * reaches 80. From then on it adds each sample to a running sum and stores it in the one-based
 * ring, and at a count of 476 it takes the mean of 400 samples. That baseline is then set,
 * accepted after baseline_is_stable, or thrown away, and a rejected window restarts the phase.
 */
#include "device/baseline.h"

#include <algorithm>

namespace spiro::device {

void baseline_store(BaselineState& s, const std::array<std::int32_t, kSamplesPerReport>& samples) {
    for (std::int32_t sample : samples) {
        // Samples outside 1..400 are dropped, but the fill index still advances.
        if (s.baseline_fill >= 1 && s.baseline_fill <= kBaselineWindow) {
            s.baseline_ring[static_cast<std::size_t>(s.baseline_fill)] = sample;
        }
        ++s.baseline_fill;
    }
}

bool baseline_is_stable(const BaselineState& s) {
    if (s.skip_settle == 1) return true;
    std::int32_t largest = 0;
    std::int32_t smallest = 10000;
    for (int i = 1; i <= kBaselineWindow; ++i) {
        largest = std::max(largest, s.baseline_ring[static_cast<std::size_t>(i)]);
        smallest = std::min(smallest, s.baseline_ring[static_cast<std::size_t>(i)]);
    }
    // For example, a window spanning 500..508 passes, while one spanning 500..512 passes only with
    // force_baseline.
    const std::int32_t limit = s.force_baseline == 1 ? 30 : 9;
    return largest - smallest <= limit;
}

BaselineStep get_baseline(BaselineState& s, const std::array<std::int32_t, kSamplesPerReport>& samples,
                          bool test_running, core::test_record& test) {
    BaselineStep step;
    if (s.baseline_count < kBaselineFirstCount) {
        s.baseline_fill = 1;
        return step;
    }
    step.outcome = BaselineOutcome::collecting;
    for (std::int32_t sample : samples) s.baseline_sum += sample;
    baseline_store(s, samples);
    // A count of 80 gives 0, and a count of 476 gives 99, which is shown as 100.
    step.progress = s.baseline_count / 4 - 20;
    if (step.progress == 99) step.progress = 100;

    if (s.baseline_count != kBaselineDoneCount) return step;
    // Counts 80 to 476 in steps of 4 make 100 reports, so the sum holds exactly 400 samples.
    s.baseline = s.baseline_sum / kBaselineWindow;
    if (!test_running) {
        test.test_baseline = s.baseline;
        step.outcome = BaselineOutcome::measured;
    } else if (baseline_is_stable(s)) {
        s.baseline_taken = 1;
        test.test_baseline = s.baseline;
        step.outcome = BaselineOutcome::accepted;
    } else {
        s.baseline_taken = 0;
        s.baseline_fill = 1;
        // Setting the count to 0 makes the next report's samples overwrite the record from index
        // 0.
        s.baseline_count = 0;
        s.channel_index1 = s.channel_index2 = s.channel_index3 = 0;
        s.baseline_sum = 0;
        step.outcome = BaselineOutcome::restarted;
    }
    return step;
}

}  // namespace spiro::device
