#pragma once
// The regression workbench of the diagnostics window: a grid of up to ten samples with inputs X1 .. X5 and an
// output Y, a formula naming the terms of a linear model ("b1*x1+b2*(x2+x3)+b3": terms are the parts
// between plus signs outside parentheses, a term's basis is the text after its first "*", or "1"), the
// least-squares fit of one coefficient per term, the fitted values Y' and their correlation with Y, and
// helpers to paste data, rescale rows to the 3-litre syringe and send coefficients to the working set.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calibration/calibration_state.h"
#include "calibration/expression_evaluator.h"

namespace spiro::calibration {

// Normal equations of a linear least-squares problem, accumulated in extended precision and solved by
// Gauss-Jordan elimination.
class LeastSquareFit {
  public:
    explicit LeastSquareFit(int terms);
    int terms() const { return n_; }
    // One observation: the n term values followed by the observed output (n + 1 values).
    void add_observation(const std::vector<long double>& v);
    // Fills the coefficients c0 .. c(n-1); false when the system is singular (a zero pivot with no row below
    // to take it from), and then the coefficients are not to be used.
    bool solve();
    const std::vector<long double>& coefficients() const { return c_; }

  private:
    long double& m(int row, int col) { return m_[static_cast<std::size_t>(row * (n_ + 1) + col)]; }
    int n_;
    std::vector<long double> m_;  // n rows of n + 1
    std::vector<long double> c_;
};

// The sample grid: 8 columns by 11 rows, [row][column]. Row 0 and column 0 are the fixed headers; rows
// 1 .. 10 are samples with X1 .. X5 in columns 1 .. 5, Y in column 6 and Y' in column 7.
struct WorkbenchGrid {
    static constexpr int kColumns = 8;
    static constexpr int kRows = 11;
    static constexpr int kYColumn = 6;
    static constexpr int kFittedColumn = 7;
    std::array<std::array<std::string, kColumns>, kRows> cells{};
    std::string& at(int column, int row) {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const std::string& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
};

inline constexpr int kMaxWorkbenchTerms = 41;
inline constexpr char kDefaultWorkbenchFormula[] = "b1*x1+b2*x2+b3*x3+b4*x4+b5*x5";

// A cell's text as a number: blanks around it allowed, a sign, decimals with ".", an exponent. Nothing for
// anything else (also for infinite and undefined values).
std::optional<double> parse_cell_number(std::string_view text);

// The terms of a formula and the basis expression of a term.
std::vector<std::string> split_formula_terms(std::string_view formula);
std::string term_basis(std::string_view term);

// Where a helper stopped: the message and the cell (column, row) to select.
struct WorkbenchStop {
    std::string message;
    int column = 0;
    int row = 0;
};

struct WorkbenchFitOutcome {
    std::optional<WorkbenchStop> stop;  // a cell that is not a number
    std::optional<std::string> error;   // the evaluator's message, or too many terms
    int term_count = 0;
    bool solved = false;
    std::string result_formula;  // "Y`=" and the model; empty when not solved
    std::optional<double> correlation;
    std::vector<std::string> term_lines;         // the term values of every sample
    std::vector<std::string> coefficient_lines;  // c0 .. c6
};

class RegressionWorkbench {
  public:
    WorkbenchGrid grid;
    std::string formula = kDefaultWorkbenchFormula;

    // setup: the headers "X1" .. "X5", " Y " and "Y` ", and the default formula.
    void setup();
    // The fit: reads the samples, fits one coefficient per term, writes Y' and the correlation. A failed
    // solve leaves the result formula empty and evaluates nothing (Y' is cleared).
    WorkbenchFitOutcome fit(ExpressionEvaluator& evaluator);
    // "send to ecoefs": the coefficient of each term of the last fit whose basis is x1 .. x5 goes to the
    // working expiratory c1 .. c5; other terms are not sent. False when no fit has been solved.
    bool send_to_ecoefs(CalibrationState& state) const;
    // "*": for every sample, X1 .. X(coef_count) times 3 / Y, then Y := 3. "-": Y := Y - 3.
    // "add cols" and "/ecoef": Y := X1 + .. + X5. Each reads every cell it uses first and stops, changing
    // nothing, at the first that is not a number.
    std::optional<WorkbenchStop> scale_to_syringe(int coef_count);
    std::optional<WorkbenchStop> subtract_syringe();
    std::optional<WorkbenchStop> add_columns();

    // The fitted coefficients c0 .. c40 (kept between fits; a fit sets c0 .. c(n-1)).
    const std::array<long double, kMaxWorkbenchTerms>& fit_coef() const { return fit_coef_; }

  private:
    std::array<long double, kMaxWorkbenchTerms> fit_coef_{};
    std::vector<std::string> fitted_bases_;  // bases of the last solved fit
};

// Clipboard text of the cells columns left..right, rows top..bottom: a row's cells joined by TAB, each row
// ended by CR LF.
std::string copy_cells(const WorkbenchGrid& grid, int left, int top, int right, int bottom);
// Pastes `text` from cell (column, row) on: a line ends at CR (a following LF is skipped), its TAB-separated
// fields go to successive columns; text after the last CR and fields outside the grid are dropped.
void paste_cells(WorkbenchGrid& grid, int column, int row, std::string_view text);

}  // namespace spiro::calibration
