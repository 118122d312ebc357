/*
 * Turns the ten syringe strokes of a session into the calibration. For each stroke and direction,
 * power sums of the baseline-relative signal over the best curve become a feature row, and its
 * residual is the volume the given coefficients predict, less 3 litres. run_full_calibration takes
 * these features and stops on partial strokes. It then fits both directions, and only when both
 * fits succeed installs them in the working set, copies them as the session coefficients and
 * writes the calibration text file.
 */
#include "calibration/full_calibration.h"

#include <algorithm>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/whole_strokes.h"
#include "calibration/working_set.h"

namespace spiro::calibration {

namespace {

// The figures are taken at 335 Hz whatever the session's rate.
constexpr double kDiagnosticRate = 335.0;

const core::curve* stroke_curve(const core::test_record& test, std::int32_t curve_number) {
    // Curve numbers start at 1; 0 or a number past the list gives no curve, and that stroke then
    // keeps zero sums.
    if (curve_number < 1 || static_cast<std::size_t>(curve_number) >= test.curves.size()) return nullptr;
    return &test.curves[static_cast<std::size_t>(curve_number)];
}

// One direction of every stroke into `table`; `coefficients` gives the residuals' volumes.
void take_direction(const core::ses& session, bool expiratory, int features,
                    const std::array<double, kMaxCoefficients>& coefficients, StrokeFeatureTable& table,
                    CalibrationState& state) {
    const double rate = session.sample_rate;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        const core::test_record& test = session.test(s);
        const core::curve* curve = stroke_curve(test, expiratory ? test.best_exp_curve : test.best_ins_curve);
        std::array<double, kMaxFeatures> sums{};
        if (curve) {
            sums = stroke_power_sums(test.smoothed, test.test_baseline, curve->start_index, curve->end_index,
                                     expiratory, features);
        }
        double volume = 0;
        for (int k = 1; k <= kMaxFeatures; ++k) {
            // Every feature up to kMaxFeatures is written, those above `features` as 0; dividing
            // by the rate turns sample sums into time integrals.
            table.feature(k, s) = sums[k - 1] / rate;
            if (k <= features) volume += coefficients[k - 1] * table.feature(k, s);
        }
        // Example: a predicted 3.1 L gives a residual of 0.1; a stroke with no curve predicts 0
        // and gives −3.
        table.residual(s) = volume - 3.0;
        if (expiratory) {
            state.cal_diag_integral[s - 1] = sums[0] / kDiagnosticRate;
            // Example: a 670-sample curve lasts 2 s at 335 Hz, which is 0.667 s per litre of the
            // syringe's 3 litres.
            state.cal_diag_time_per_litre[s - 1] =
                curve ? (curve->end_index - curve->start_index) / kDiagnosticRate / 3.0 : 0.0;
        }
    }
}

// The expiratory starting point of a full calibration: c1..c5 of 1, c6..c8 as they stand.
std::array<double, kMaxCoefficients> expiratory_start(const CalibrationState& state) {
    std::array<double, kMaxCoefficients> start = working_coefficients(state, Direction::expiratory);
    // Only the first kStoredCoefficients entries become 1, so the higher coefficients stay as the
    // working set holds them.
    std::fill(start.begin(), start.begin() + kStoredCoefficients, 1.0);
    return start;
}

}  // namespace

std::array<double, kMaxFeatures> stroke_power_sums(const std::vector<double>& smoothed, double baseline,
                                                   std::int32_t start_index, std::int32_t end_index,
                                                   bool expiratory, int features) {
    std::array<double, kMaxFeatures> sums{};
    // Start and end are clamped to the data; an end before the start leaves every sum 0.
    if (smoothed.empty()) return sums;
    const std::int64_t first = std::max<std::int64_t>(start_index, 0);
    const std::int64_t last =
        std::min<std::int64_t>(end_index, static_cast<std::int64_t>(smoothed.size()) - 1);
    for (std::int64_t j = first; j <= last; ++j) {
        // Inspiration uses baseline minus signal so that both directions sum a positive
        // deflection. Powers x¹..x^features build up by repeated multiplication; e.g. x = 2 with 3
        // features adds 2, 4 and 8.
        const double x = expiratory ? smoothed[static_cast<std::size_t>(j)] - baseline
                                    : baseline - smoothed[static_cast<std::size_t>(j)];
        double power = 1;
        for (int k = 0; k < features; ++k) {
            power *= x;
            sums[k] += power;
        }
    }
    return sums;
}

void take_stroke_features(core::ses& session, CalibrationState& state) {
    // A rate of 0 would divide every feature by zero, so the session itself is given the default
    // rate first.
    if (session.sample_rate == 0) session.sample_rate = kDefaultSampleRate;
    const int features = feature_count(state.extended_calibration);
    // Expiratory residuals are taken against the all-ones start, the same start the expiratory fit
    // uses, not against the working c1..c5.
    take_direction(session, true, features, expiratory_start(state), state.cal_stroke_exp, state);
    take_direction(session, false, features, working_coefficients(state, Direction::inspiratory),
                   state.cal_stroke_insp, state);
}

CalibrationOutcome run_full_calibration(core::ses& session, CalibrationState& state,
                                        const std::filesystem::path& data_folder) {
    CalibrationOutcome outcome;
    take_stroke_features(session, state);
    // 0 means no count is set.
    if (state.coef_count == 0) state.coef_count = kDefaultCoefficientCount;
    state.cal_strokes = kCalibrationStrokes;
    const int n = state.coef_count;

    const std::vector<StrokeVolumes> volumes = stroke_volumes(session, kCalibrationStrokes);
    const WholeStrokeCheck strokes = check_whole_strokes(volumes);
    // Partial strokes stop the run before any fit, although the stroke tables and diagnostics
    // already hold the new features.
    if (!strokes.whole()) {
        outcome.messages.push_back(partial_strokes_message(strokes, volumes));
        outcome.partial_strokes = strokes.partial;
        return outcome;
    }

    // The working set itself is not touched until both fits have succeeded.
    const FitResult exp_fit =
        fit_flow_polynomial(state.cal_stroke_exp, n, state.extended_calibration, expiratory_start(state));
    const FitResult ins_fit = fit_flow_polynomial(state.cal_stroke_insp, n, state.extended_calibration,
                                                  working_coefficients(state, Direction::inspiratory));
    if (exp_fit.error || ins_fit.error) {
        // When both fits fail, only the expiratory message is reported.
        outcome.messages.push_back(exp_fit.error ? *exp_fit.error : *ins_fit.error);
        return outcome;
    }

    install_fit_result(state, Direction::expiratory, exp_fit, n);
    install_fit_result(state, Direction::inspiratory, ins_fit, n);
    state.cal_session_exp = working_coefficients(state, Direction::expiratory);
    state.cal_session_insp = working_coefficients(state, Direction::inspiratory);
    outcome.fitted = true;

    // The file is written after the working set has changed, so a write failure adds a message
    // while fitted stays true.
    if (auto error = write_calibration_textfile(data_folder, state)) outcome.messages.push_back(*error);
    return outcome;
}

}  // namespace spiro::calibration
