/*
 * Runs the least-squares fit as separate button steps over member matrices that the diagnostics
 * window reads back, and holds the one-shot expiratory refit. setup must come first: it loads K
 * and V from the stroke tables and seeds the running polynomial from the working set. Each
 * fit_step then rebuilds K', K'K, its inverse, M and the solution from the current V. From the
 * second step on it adds the solution to the polynomial. Every successful step sets V to the
 * syringe litres minus each stroke's fitted volume and writes the polynomial into the working
 * expiratory coefficients.
 */
#include "calibration/fit_steps.h"

#include <vector>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/matrix_inverse.h"
#include "calibration/working_set.h"
#include "core/number_text.h"

namespace spiro::calibration {

namespace {
constexpr int kN = kStepCoefficients;
constexpr int kS = kCalibrationStrokes;
}  // namespace

std::optional<std::string> FitSteps::setup(const std::filesystem::path& data_folder,
                                           CalibrationState& state) {
    // A failed read returns its message at once, so K, V, the polynomial and the step count keep
    // their earlier values.
    if (std::optional<std::string> error = read_calibration_textfile(data_folder, state)) return error;
    state.cal_strokes = kCalibrationStrokes;
    for (int s = 1; s <= kS; ++s) {
        for (int k = 1; k <= kN; ++k) k_[s - 1][k - 1] = state.cal_stroke_exp.feature(k, s);
        v_[s - 1] = state.cal_stroke_exp.residual(s);
    }
    // Highest power first: p0 = ecoefe, which is written back as coefficient 5, down to p4 =
    // ecoefa, coefficient 1.
    poly_ = {state.ecoefe, state.ecoefd, state.ecoefc, state.ecoefb, state.ecoefa};
    fit_rows_ = 0;
    set_up_ = true;
    return std::nullopt;
}

FitSteps::StepOutcome FitSteps::fit_step(CalibrationState& state) {
    StepOutcome out;
    state.coef_count = kN;
    for (int k = 1; k <= kN; ++k) {
        // The memo starts with the working c1..c5 as they stand before this step.
        out.memo_lines.push_back(core::format_general(working_coefficient(state, Direction::expiratory, k)));
    }
    for (int i = 0; i < kN; ++i) {
        for (int s = 0; s < kS; ++s) kt_[i][s] = k_[s][i];
    }
    for (int i = 0; i < kN; ++i) {
        for (int j = 0; j < kN; ++j) {
            long double sum = 0;
            for (int s = 0; s < kS; ++s) sum += kt_[i][s] * k_[s][j];
            ktk_[i][j] = sum;
        }
    }
    // The inverse is taken in double precision, as the fit does.
    std::vector<double> matrix(kN * kN);
    for (int i = 0; i < kN; ++i) {
        for (int j = 0; j < kN; ++j) matrix[i * kN + j] = static_cast<double>(ktk_[i][j]);
    }
    double reciprocal_condition = 0;  // shown steps keep what the inverse gives; only a failure stops them
    // A refusal returns before inverse_, M, the solution, V and the coefficients change, though K'
    // and K'K have already been overwritten.
    if (!invert_matrix(matrix, kN, reciprocal_condition)) {
        out.error = fit_refused_message(kN);
        return out;
    }
    for (int i = 0; i < kN; ++i) {
        for (int j = 0; j < kN; ++j) inverse_[i][j] = matrix[i * kN + j];
    }
    for (int i = 0; i < kN; ++i) {
        for (int s = 0; s < kS; ++s) {
            long double sum = 0;
            for (int j = 0; j < kN; ++j) sum += inverse_[i][j] * kt_[j][s];
            m_[i][s] = sum;
        }
    }
    for (int i = 0; i < kN; ++i) {
        long double sum = 0;
        for (int s = 0; s < kS; ++s) sum += m_[i][s] * v_[s];
        solution_[i] = sum;
    }
    // With fit_rows_ still 0, the first step after setup leaves the polynomial as set up and only
    // shows the matrices and the residuals.
    if (fit_rows_ > 0) {
        // The solution is lowest power first, the polynomial highest first.
        for (int i = 0; i < kN; ++i) poly_[i] += static_cast<double>(solution_[kN - 1 - i]);
    }
    ++fit_rows_;
    const char* names[] = {"a ", "b ", "c ", "d ", "e "};
    for (int i = 0; i < kN; ++i) out.memo_lines.push_back(names[i] + core::format_general(poly_[kN - 1 - i]));
    out.memo_lines.emplace_back("-----------------------------");
    for (int s = 0; s < kS; ++s) {
        long double fitted = 0;
        // Feature k+1 is multiplied by coefficient c(k+1), which poly_ holds at index 4 − k.
        for (int k = 0; k < kN; ++k) fitted += k_[s][k] * poly_[kN - 1 - k];
        v_[s] = kSyringeLitres - fitted;
    }
    // Only the expiratory working set takes the step's polynomial.
    for (int k = 1; k <= kN; ++k) working_coefficient(state, Direction::expiratory, k) = poly_[kN - k];
    return out;
}

std::optional<std::string> new_ecalibrate(CalibrationState& state) {
    state.cal_strokes = kCalibrationStrokes;
    // A coef_count of 0 means none is set and falls back to five.
    const int n = state.coef_count == 0 ? kStepCoefficients : state.coef_count;
    const FitResult fit = fit_flow_polynomial(state.cal_stroke_exp, n, state.extended_calibration,
                                              working_coefficients(state, Direction::expiratory));
    if (fit.error) return fit.error;
    state.efit_coef = fit.coefficients;
    return std::nullopt;
}

}  // namespace spiro::calibration
