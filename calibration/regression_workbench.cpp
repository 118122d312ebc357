/*
 * Runs a regression bench over a grid whose row 0 holds headers and whose later rows hold samples.
 * Columns 1..5 are the inputs x1..x5, and one column each holds Y and the fitted Y`. fit splits
 * the formula into '+'-separated terms and evaluates each term's basis per sample through the
 * evaluator. It then solves the normal equations in LeastSquareFit and writes the fitted formula,
 * the fitted column and the correlation. send_to_ecoefs uses the bases and coefficients kept by
 * the last successful fit.
 */
#include "calibration/regression_workbench.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calibration/least_squares_fit.h"
#include "calibration/working_set.h"
#include "core/number_text.h"

namespace spiro::calibration {

namespace {

constexpr int kFirstSample = 1;
constexpr int kLastSample = WorkbenchGrid::kRows - 1;
constexpr int kInputs = 5;
constexpr int kCoefficientLinesShown = 7;  // c0 .. c6
// The prefix is three characters long; fit drops exactly three with substr(3) before evaluating
// the formula.
constexpr char kResultPrefix[] = "Y`=";

std::string conversion_error(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

std::string general(long double value) {
    return core::format_general(static_cast<double>(value));
}

// Reads the numbers of `columns` in every sample row, or where the first one that is not a number is.
struct SampleNumbers {
    std::array<std::array<double, WorkbenchGrid::kColumns>, WorkbenchGrid::kRows> value{};
    std::optional<WorkbenchStop> stop;
};
// Scans row by row, then column by column, and stops at the first cell that is not a number. With
// fit_message the stop names the sample; otherwise it quotes the cell's text.
SampleNumbers read_numbers(const WorkbenchGrid& grid, int first_column, int last_column, bool fit_message) {
    SampleNumbers numbers;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            const std::optional<double> v = parse_cell_number(grid.at(column, row));
            if (!v) {
                const std::string message = fit_message ? "not a number in sample " + std::to_string(row)
                                                        : conversion_error(grid.at(column, row));
                numbers.stop = WorkbenchStop{message, column, row};
                return numbers;
            }
            numbers.value[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = *v;
        }
    }
    return numbers;
}

// Columns 1..5 of the sample row become the variables x1..x5 for the evaluations that follow.
void set_inputs(ExpressionEvaluator& evaluator, const SampleNumbers& numbers, int row) {
    for (int k = 1; k <= kInputs; ++k) {
        evaluator.set_variable("x" + std::to_string(k),
                               numbers.value[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)]);
    }
}

}  // namespace

// ---- LeastSquareFit ----

LeastSquareFit::LeastSquareFit(int terms)
    : n_(terms),
      m_(static_cast<std::size_t>(terms * (terms + 1)), 0.0L),
      c_(static_cast<std::size_t>(terms), 0.0L) {}

// v holds the n basis values followed by y. Only the upper triangle of the n × (n+1) augmented
// matrix [Σvv' | Σvy] is accumulated, and solve mirrors it. v needs n+1 entries.
void LeastSquareFit::add_observation(const std::vector<long double>& v) {
    for (int i = 0; i < n_; ++i) {
        for (int j = i; j <= n_; ++j)
            m(i, j) += v[static_cast<std::size_t>(i)] * v[static_cast<std::size_t>(j)];
    }
}

// Gauss–Jordan elimination on the augmented normal equations: each pivot row is scaled to 1 and
// its column cleared from every other row, so the last column ends as the coefficients.
bool LeastSquareFit::solve() {
    for (int i = 0; i < n_; ++i) {
        // Completes the symmetric matrix from the upper triangle that add_observation filled.
        for (int j = 0; j < i; ++j) m(i, j) = m(j, i);
    }
    for (int k = 0; k < n_; ++k) {
        // A zero pivot is repaired by adding a later row that is nonzero in this column, divided
        // by that entry, which makes the pivot exactly 1. If no such row exists, the system is
        // singular.
        if (m(k, k) == 0.0L) {
            int source = -1;
            for (int i = k + 1; i < n_; ++i) {
                if (m(i, k) != 0.0L) {
                    source = i;
                    break;
                }
            }
            if (source < 0) return false;
            const long double divisor = m(source, k);
            for (int j = 0; j <= n_; ++j) m(k, j) += m(source, j) / divisor;
        }
        // Only the columns right of k are divided: row k is already zero left of its pivot.
        const long double e = m(k, k);
        if (e != 1.0L) {
            m(k, k) = 1.0L;
            // Dividing (rather than multiplying by 1/e) keeps equal columns exactly equal, so that a model
            // with two identical terms reaches an exact zero pivot and is found singular.
            for (int j = k + 1; j <= n_; ++j) m(k, j) /= e;
        }
        for (int j = 0; j < n_; ++j) {
            if (j == k) continue;
            const long double factor = m(j, k);
            if (factor == 0.0L) continue;
            // Starting at column k is enough, because the pivot row holds zeros before column k
            // and those columns would not change.
            for (int col = k; col <= n_; ++col) m(j, col) -= factor * m(k, col);
        }
    }
    // The left block is now the identity, so column n holds the solution.
    for (int i = 0; i < n_; ++i) c_[static_cast<std::size_t>(i)] = m(i, n_);
    return true;
}

// ---- Parsing ----

std::optional<double> parse_cell_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading '+', so one is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // from_chars also takes "inf" and "nan", which are no cell numbers.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    // A lone "-" fails here, since its first character is then '-' itself.
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be consumed, so "1.5x" and "1,5" are refused; out-of-range text
    // gives an error code and is refused too.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Splits on '+' only outside parentheses: "a*x1+b*(x2+x3)" gives "a*x1" and "b*(x2+x3)". Empty
// text gives one empty term.
std::vector<std::string> split_formula_terms(std::string_view formula) {
    std::vector<std::string> terms;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == '(') ++depth;
        if (formula[i] == ')') --depth;
        if (formula[i] == '+' && depth == 0) {
            terms.emplace_back(formula.substr(start, i - start));
            start = i + 1;
        }
    }
    terms.emplace_back(formula.substr(start));
    return terms;
}

// The basis is everything after the first '*': "c*x1*x2" gives "x1*x2". A term without '*' has
// basis "1", whatever its text.
std::string term_basis(std::string_view term) {
    const std::size_t star = term.find('*');
    return star == std::string_view::npos ? std::string("1") : std::string(term.substr(star + 1));
}

// ---- The workbench ----

void RegressionWorkbench::setup() {
    // Row 0 gets the headers X1..X5, Y and Y`.
    for (int k = 1; k <= kInputs; ++k) grid.at(k, 0) = "X" + std::to_string(k);
    grid.at(WorkbenchGrid::kYColumn, 0) = " Y ";
    grid.at(WorkbenchGrid::kFittedColumn, 0) = " Y` ";
    formula = kDefaultWorkbenchFormula;
}

WorkbenchFitOutcome RegressionWorkbench::fit(ExpressionEvaluator& evaluator) {
    WorkbenchFitOutcome out;
    // Inputs and Y of every sample are read before anything is evaluated, so a bad cell stops the
    // fit with the grid unchanged.
    const SampleNumbers numbers = read_numbers(grid, 1, WorkbenchGrid::kYColumn, true);
    if (numbers.stop) {
        out.stop = numbers.stop;
        return out;
    }
    const std::vector<std::string> terms = split_formula_terms(formula);
    const int n = static_cast<int>(terms.size());
    out.term_count = n;
    // Too many terms stop the fit before any evaluation.
    if (n > kMaxWorkbenchTerms) {
        out.error = "The formula has " + std::to_string(n) + " terms; at most " +
                    std::to_string(kMaxWorkbenchTerms) + " can be fitted";
        return out;
    }
    std::vector<std::string> bases;
    for (const std::string& term : terms) bases.push_back(term_basis(term));

    // Each sample gives one observation: the n basis values at that row's inputs, then its Y.
    // term_lines record every value.
    LeastSquareFit fitter(n);
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        set_inputs(evaluator, numbers, row);
        std::vector<long double> v;
        for (int j = 0; j < n; ++j) {
            evaluator.set_expression(bases[static_cast<std::size_t>(j)]);
            std::string error;
            const std::optional<double> value = evaluator.value(error);
            // An evaluation error abandons the fit partway; term_lines keep what was already
            // recorded.
            if (!value) {
                out.error = error;
                return out;
            }
            out.term_lines.push_back("vj " + std::to_string(j) + "   " + core::format_general(*value));
            v.push_back(*value);
        }
        const double y = numbers.value[static_cast<std::size_t>(row)][WorkbenchGrid::kYColumn];
        v.push_back(y);
        out.term_lines.push_back(std::to_string(n) + "   " + core::format_general(y));
        fitter.add_observation(v);
    }

    out.solved = fitter.solve();
    // A singular system clears the kept bases, so send_to_ecoefs then returns false, and it blanks
    // the fitted column.
    if (!out.solved) {
        fitted_bases_.clear();
        for (int row = kFirstSample; row <= kLastSample; ++row)
            grid.at(WorkbenchGrid::kFittedColumn, row).clear();
        return out;
    }
    // Every term is written as its coefficient times its basis, a bare term as the coefficient alone, so
    // that the formula evaluated for Y' is the model that was fitted.
    std::string result = kResultPrefix;
    for (int j = 0; j < n; ++j) {
        const long double c = fitter.coefficients()[static_cast<std::size_t>(j)];
        fit_coef_[static_cast<std::size_t>(j)] = c;
        // '+' is written only before non-negative coefficients, because a negative one brings its
        // own minus sign.
        if (j > 0 && c >= 0) result += "+";
        result += general(c);
        const std::string& basis = bases[static_cast<std::size_t>(j)];
        if (basis != "1") result += "*" + basis;
    }
    out.result_formula = result;
    fitted_bases_ = bases;

    std::array<double, WorkbenchGrid::kRows> fitted{};
    // The printed formula is evaluated again at every sample, so Y` reflects the coefficients as
    // printed, not as solved.
    evaluator.set_expression(std::string_view(result).substr(3));
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        set_inputs(evaluator, numbers, row);
        std::string error;
        const std::optional<double> value = evaluator.value(error);
        if (!value) {
            out.error = error;
            return out;
        }
        fitted[static_cast<std::size_t>(row)] = *value;
        grid.at(WorkbenchGrid::kFittedColumn, row) = core::format_general(*value);
    }

    // The correlation is Pearson's r between the fitted Y` and Y over all samples; when either
    // column is constant it is given as 0.
    double mean_fitted = 0, mean_y = 0;
    const int samples = kLastSample - kFirstSample + 1;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        mean_fitted += fitted[static_cast<std::size_t>(row)];
        mean_y += numbers.value[static_cast<std::size_t>(row)][WorkbenchGrid::kYColumn];
    }
    mean_fitted /= samples;
    mean_y /= samples;
    double sxx = 0, syy = 0, sxy = 0;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        const double dx = fitted[static_cast<std::size_t>(row)] - mean_fitted;
        const double dy = numbers.value[static_cast<std::size_t>(row)][WorkbenchGrid::kYColumn] - mean_y;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    out.correlation = (sxx == 0 || syy == 0) ? 0.0 : sxy / std::sqrt(std::fabs(sxx * syy));

    // Lines c0..c6 are listed whatever n is; entries from n on are not set by this fit.
    for (int j = 0; j < kCoefficientLinesShown; ++j)
        out.coefficient_lines.push_back(general(fit_coef_[static_cast<std::size_t>(j)]));
    return out;
}

// Only terms whose basis is exactly x1..x5 set a coefficient: basis "x3" sets expiratory c3. Other
// terms are skipped, and coefficients without a matching term keep their values.
bool RegressionWorkbench::send_to_ecoefs(CalibrationState& state) const {
    if (fitted_bases_.empty()) return false;
    for (std::size_t j = 0; j < fitted_bases_.size(); ++j) {
        const std::string& basis = fitted_bases_[j];
        if (basis.size() != 2 || basis[0] != 'x' || basis[1] < '1' || basis[1] > '5') continue;
        working_coefficient(state, Direction::expiratory, basis[1] - '0') = static_cast<double>(fit_coef_[j]);
    }
    return true;
}

std::optional<WorkbenchStop> RegressionWorkbench::scale_to_syringe(int coef_count) {
    // Only input columns 1..coef_count (at most 5, none for 0 or below) are scaled, but every
    // column up to Y is read and must hold a number.
    const int columns = std::clamp(coef_count, 0, kInputs);
    SampleNumbers numbers = read_numbers(grid, 1, WorkbenchGrid::kYColumn, false);
    if (numbers.stop) return numbers.stop;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        // Every Y is checked before any cell is written, so a zero Y leaves the grid unchanged.
        if (numbers.value[static_cast<std::size_t>(row)][WorkbenchGrid::kYColumn] == 0) {
            return WorkbenchStop{"Y is 0 in sample " + std::to_string(row) + ": it cannot be scaled to 3",
                                 WorkbenchGrid::kYColumn, row};
        }
    }
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        auto& values = numbers.value[static_cast<std::size_t>(row)];
        // Each sample is scaled so that its Y becomes 3: Y = 2.5 gives a factor of 1.2, and an
        // input of 10 becomes 12.
        const double factor = kSyringeLitres / values[WorkbenchGrid::kYColumn];
        for (int k = 1; k <= columns; ++k) {
            grid.at(k, row) = core::format_general(values[static_cast<std::size_t>(k)] * factor);
        }
        grid.at(WorkbenchGrid::kYColumn, row) = core::format_general(kSyringeLitres);
    }
    return std::nullopt;
}

std::optional<WorkbenchStop> RegressionWorkbench::subtract_syringe() {
    // Only the Y column is read and rewritten, each Y becoming Y − 3.
    const SampleNumbers numbers = read_numbers(grid, WorkbenchGrid::kYColumn, WorkbenchGrid::kYColumn, false);
    if (numbers.stop) return numbers.stop;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        grid.at(WorkbenchGrid::kYColumn, row) = core::format_general(
            numbers.value[static_cast<std::size_t>(row)][WorkbenchGrid::kYColumn] - kSyringeLitres);
    }
    return std::nullopt;
}

std::optional<WorkbenchStop> RegressionWorkbench::add_columns() {
    // Y becomes the sum of x1..x5 in each sample; Y itself need not hold a number beforehand.
    const SampleNumbers numbers = read_numbers(grid, 1, kInputs, false);
    if (numbers.stop) return numbers.stop;
    for (int row = kFirstSample; row <= kLastSample; ++row) {
        double sum = 0;
        for (int k = 1; k <= kInputs; ++k)
            sum += numbers.value[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)];
        grid.at(WorkbenchGrid::kYColumn, row) = core::format_general(sum);
    }
    return std::nullopt;
}

// The rectangle is clipped to the grid; cells are joined by tabs and each row ends with CR LF. A
// rectangle wholly outside the grid gives empty text.
std::string copy_cells(const WorkbenchGrid& grid, int left, int top, int right, int bottom) {
    std::string text;
    for (int row = std::max(top, 0); row <= std::min(bottom, WorkbenchGrid::kRows - 1); ++row) {
        for (int column = std::max(left, 0); column <= std::min(right, WorkbenchGrid::kColumns - 1);
             ++column) {
            if (column > std::max(left, 0)) text += '\t';
            text += grid.at(column, row);
        }
        text += "\r\n";
    }
    return text;
}

// Lines end at CR, skipping an LF right after it, and cells split at tabs, starting at (column,
// row). Cells that fall outside the grid are skipped while the rest still paste.
void paste_cells(WorkbenchGrid& grid, int column, int row, std::string_view text) {
    int r = row;
    while (true) {
        const std::size_t cr = text.find('\r');
        if (cr == std::string_view::npos) break;  // text after the last CR is not pasted
        std::string_view line = text.substr(0, cr);
        text.remove_prefix(cr + 1);
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        int c = column;
        while (true) {
            const std::size_t tab = line.find('\t');
            if (r >= 0 && r < WorkbenchGrid::kRows && c >= 0 && c < WorkbenchGrid::kColumns) {
                grid.at(c, r) = std::string(line.substr(0, tab));
            }
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
            ++c;
        }
        ++r;
    }
}

}  // namespace spiro::calibration
