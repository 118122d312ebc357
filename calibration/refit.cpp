/*
 * Refits both directions' coefficients from the stroke features that read_calibration_textfile
 * loads. The working set is saved first and then reset to the reference set, which gives each fit
 * its start. Every failure path puts the saved set back. On success both fit results go into the
 * working set and into the session calibration sets.
 */
#include "calibration/refit.h"

#include <algorithm>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/working_set.h"

namespace spiro::calibration {

std::optional<std::string> refit_calibration(const std::filesystem::path& data_folder, int coef_count,
                                             CalibrationState& state) {
    const int n = coef_count;
    if (n < 1 || n > kMaxCoefficients) {
        return "The number of calibration coefficients must be 1 to 8, not " + std::to_string(n) + ".";
    }
    // The layout change, and later cal_strokes and coef_count, stay even when the read or a fit
    // fails; only the coefficients are restored.
    if (n > kFiveFeatures) state.extended_calibration = kExtendedLayout;

    // The fit starts from the reference set: c1..c5, or c1..cn above 5.
    const auto exp_before = working_coefficients(state, Direction::expiratory);
    const auto ins_before = working_coefficients(state, Direction::inspiratory);
    // At least five entries are copied: n = 3 still copies c1..c5 from the reference, and n = 7
    // copies c1..c7.
    const int from_reference = std::max(n, kStoredCoefficients);
    for (int k = 1; k <= from_reference; ++k) {
        working_coefficient(state, Direction::expiratory, k) = state.ref_ecoef[k - 1];
        working_coefficient(state, Direction::inspiratory, k) = state.ref_icoef[k - 1];
    }
    const auto restore_working_set = [&] {
        set_working_coefficients(state, Direction::expiratory, exp_before);
        set_working_coefficients(state, Direction::inspiratory, ins_before);
    };

    // The read fills cal_stroke_exp and cal_stroke_insp, which the fits below use.
    if (auto error = read_calibration_textfile(data_folder, state)) {
        restore_working_set();
        return error;
    }
    state.cal_strokes = kCalibrationStrokes;
    state.coef_count = n;
    // Both fits run before either is installed, so a refusal in one direction leaves both
    // directions as they were.
    const FitResult exp_fit = fit_flow_polynomial(state.cal_stroke_exp, n, state.extended_calibration,
                                                  working_coefficients(state, Direction::expiratory));
    const FitResult ins_fit = fit_flow_polynomial(state.cal_stroke_insp, n, state.extended_calibration,
                                                  working_coefficients(state, Direction::inspiratory));
    if (exp_fit.error || ins_fit.error) {
        restore_working_set();
        return exp_fit.error ? exp_fit.error : ins_fit.error;
    }

    install_fit_result(state, Direction::expiratory, exp_fit, n);
    install_fit_result(state, Direction::inspiratory, ins_fit, n);
    // The session sets get the same span that was copied from the reference, so for n below 5 they
    // also receive the zeros that install_fit_result wrote.
    for (int k = 1; k <= from_reference; ++k) {
        state.cal_session_exp[k - 1] = working_coefficient(state, Direction::expiratory, k);
        state.cal_session_insp[k - 1] = working_coefficient(state, Direction::inspiratory, k);
    }
    return std::nullopt;
}

}  // namespace spiro::calibration
