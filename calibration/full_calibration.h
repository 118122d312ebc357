#pragma once
// The computation of a full (ten-stroke) calibration: features of the strokes recorded in the session,
// the fit of both directions, and the new coefficients in the working set.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "calibration/stroke_features.h"
#include "core/consultation_store.h"

namespace spiro::calibration {

inline constexpr int kDefaultSampleRate = 335;
inline constexpr int kDefaultCoefficientCount = 5;

// Power sums of one stroke: sum over samples start..end (inclusive) of x^k for k = 1..8, with
// x = smoothed[j] − baseline (expiratory) or baseline − smoothed[j] (inspiratory). Sums beyond `features`
// stay 0. A stroke whose end precedes its start adds nothing; samples outside the series are not read.
std::array<double, kMaxFeatures> stroke_power_sums(const std::vector<double>& smoothed, double baseline,
                                                   std::int32_t start_index, std::int32_t end_index,
                                                   bool expiratory, int features);

// Fills both stroke tables (features, residuals) and the per-stroke figures from tests 1..10 of the
// session, each test's best expiratory and inspiratory curve being the stroke. The residuals are the
// volumes minus 3 L with expiratory c1..c5 of 1 (and c6..c8 as they stand) and the working inspiratory set.
// A session sample rate of 0 is taken, and stored, as 335.
void take_stroke_features(core::ses& session, CalibrationState& state);

struct CalibrationOutcome {
    bool fitted = false;                // false: the fit was refused; the working set is as it was
    std::vector<std::string> messages;  // to show, in order
    std::vector<int> partial_strokes;   // the strokes that refused the fit, not being whole strokes
};

// `calibration` in work mode `full_calibration`: takes the features, checks that the ten strokes are whole
// strokes of the syringe (calibration/whole_strokes.h), fits `coef_count` coefficients per direction (0 is
// taken, and stored, as 5) and installs the results in the working set and the session calibration sets,
// then writes `calvals2.txt` into `data_folder`. A run with a stroke that is not whole is refused before the
// fit, with a message naming the stroke. A refused fit changes no coefficient and writes nothing; a failed
// `calvals2.txt` write is reported but keeps the new calibration. The caller clears the running volume first.
CalibrationOutcome run_full_calibration(core::ses& session, CalibrationState& state,
                                        const std::filesystem::path& data_folder);

}  // namespace spiro::calibration
