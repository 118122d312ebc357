#pragma once
// The calibration fit one step at a time, as the diagnostics window runs it to show its matrices: "setup
// values" takes the ten expiratory strokes of `calvals.txt` and the working expiratory set; each "calc1"
// forms K', K'K, (K'K)^-1, (K'K)^-1 K' and the solution s = (K'K)^-1 K' V for five coefficients. The first
// press after setup only shows them with the residuals of the present coefficients; every further press
// adds the solution to the running polynomial and puts it into the working expiratory set.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"

namespace spiro::calibration {

inline constexpr int kStepCoefficients = 5;

class FitSteps {
  public:
    using Row5 = std::array<long double, kStepCoefficients>;
    using Row10 = std::array<long double, kCalibrationStrokes>;

    // "setup values": reads `calvals.txt` of `data_folder` into the stroke tables (error: nothing else
    // changes), sets cal_strokes to 10, K to the five expiratory features of each stroke and V to its
    // residual, the running polynomial p0 .. p4 (highest power first) to the working ecoefe .. ecoefa, and
    // the step count to 0.
    std::optional<std::string> setup(const std::filesystem::path& data_folder, CalibrationState& state);

    struct StepOutcome {
        std::vector<std::string> memo_lines;  // for the fit memo
        std::optional<std::string> error;     // K'K could not be inverted: nothing was changed
    };
    // The "calc1" button: one step (see above). Sets coef_count to 5.
    StepOutcome fit_step(CalibrationState& state);

    bool set_up() const { return set_up_; }
    int step_count() const { return fit_rows_; }
    const std::array<Row5, kCalibrationStrokes>& k() const { return k_; }
    const Row10& v() const { return v_; }
    const std::array<Row10, kStepCoefficients>& k_transposed() const { return kt_; }
    const std::array<Row5, kStepCoefficients>& ktk() const { return ktk_; }
    const std::array<Row5, kStepCoefficients>& inverse() const { return inverse_; }
    const std::array<Row10, kStepCoefficients>& m() const { return m_; }
    const Row5& solution() const { return solution_; }
    const std::array<double, kStepCoefficients>& polynomial() const { return poly_; }

  private:
    bool set_up_ = false;
    int fit_rows_ = 0;
    std::array<Row5, kCalibrationStrokes> k_{};
    Row10 v_{};
    std::array<Row10, kStepCoefficients> kt_{};
    std::array<Row5, kStepCoefficients> ktk_{};
    std::array<Row5, kStepCoefficients> inverse_{};
    std::array<Row10, kStepCoefficients> m_{};
    Row5 solution_{};
    std::array<double, kStepCoefficients> poly_{};  // p0 .. p4, p0 the highest power
};

// The diagnostics window's "new ecalibrate": the stroke count becomes the full run's ten, then the expiratory
// strokes are fitted with the working set's coefficient count (five when none is set), starting from the
// working expiratory coefficients. The result goes into `efit_coef` (the working set stays as it is); a
// refused fit leaves `efit_coef` and gives the message to show.
std::optional<std::string> new_ecalibrate(CalibrationState& state);

}  // namespace spiro::calibration
