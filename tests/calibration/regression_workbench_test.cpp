// The regression workbench: the fit of a formula's terms on the grid's samples, the result formula, Y'
// and the correlation, the row helpers, paste and copy, and what reaches the working set.
#include "calibration/regression_workbench.h"

#include <gtest/gtest.h>

#include <regex>

#include "calibration/working_set.h"

namespace spiro::calibration {
namespace {

// Fills sample rows 1..10 with X1..X5 from `inputs(row)` and Y from `output`.
template <typename Inputs, typename Output>
void fill(WorkbenchGrid& grid, Inputs inputs, Output output) {
    for (int row = 1; row <= 10; ++row) {
        const std::array<double, 5> x = inputs(row);
        for (int k = 1; k <= 5; ++k) grid.at(k, row) = std::to_string(x[k - 1]);
        grid.at(6, row) = std::to_string(output(x));
    }
}

TEST(RegressionWorkbench, TwoInputsAndAConstantFitExactly) {
    RegressionWorkbench bench;
    bench.setup();
    // Y = 2 X1 + 3 X2 with X1 = row, X2 = row², X3..X5 = 0.
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{double(r), double(r * r), 0, 0, 0};
        },
        [](const std::array<double, 5>& x) { return 2 * x[0] + 3 * x[1]; });
    bench.formula = "b0+b1*x1+b2*x2";
    const auto evaluator = make_expression_evaluator();
    const WorkbenchFitOutcome out = bench.fit(*evaluator);
    ASSERT_FALSE(out.stop);
    ASSERT_FALSE(out.error) << *out.error;
    ASSERT_TRUE(out.solved);
    EXPECT_EQ(out.term_count, 3);
    EXPECT_NEAR(static_cast<double>(bench.fit_coef()[0]), 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(bench.fit_coef()[1]), 2.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(bench.fit_coef()[2]), 3.0, 1e-9);
    // "Y`=" then c0+c1*x1+c2*x2.
    ASSERT_EQ(out.result_formula.substr(0, 3), "Y`=");
    const std::string number = "-?[0-9.]+(E-?[0-9]+)?";
    EXPECT_TRUE(
        std::regex_match(out.result_formula.substr(3),
                         std::regex(number + "[+-][0-9.]+(E-?[0-9]+)?\\*x1[+-][0-9.]+(E-?[0-9]+)?\\*x2")))
        << out.result_formula;
    for (int row = 1; row <= 10; ++row) {
        EXPECT_NEAR(*parse_cell_number(bench.grid.at(7, row)), *parse_cell_number(bench.grid.at(6, row)),
                    1e-6);
    }
    ASSERT_TRUE(out.correlation);
    EXPECT_NEAR(*out.correlation, 1.0, 1e-12);
    EXPECT_EQ(out.coefficient_lines.size(), 7u);
    EXPECT_EQ(out.term_lines.size(), 10u * 4u);  // three term values and the Y line per sample
}

TEST(RegressionWorkbench, DefaultFormulaFindsAKnownModelAndSendsItsXCoefficients) {
    RegressionWorkbench bench;
    bench.setup();
    // Y = 0.5 X1 + 2 X2 - X3 + 4 X4 + 0.25 X5 on inputs that are independent over the ten rows.
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{double(r), double((r * r) % 7), double((3 * r) % 5), double(r % 2),
                                         double((r * r * r) % 11)};
        },
        [](const std::array<double, 5>& x) { return 0.5 * x[0] + 2 * x[1] - x[2] + 4 * x[3] + 0.25 * x[4]; });
    const auto evaluator = make_expression_evaluator();
    const WorkbenchFitOutcome out = bench.fit(*evaluator);
    ASSERT_TRUE(out.solved);
    const std::array<double, 5> expected{0.5, 2, -1, 4, 0.25};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(static_cast<double>(bench.fit_coef()[j]), expected[j], 1e-9) << j;

    CalibrationState state;
    state.ecoeff = 7;  // beyond c5: untouched
    state.icoefa = 9;  // the inspiratory set: untouched
    ASSERT_TRUE(bench.send_to_ecoefs(state));
    EXPECT_NEAR(state.ecoefa, 0.5, 1e-9);
    EXPECT_NEAR(state.ecoefb, 2, 1e-9);
    EXPECT_NEAR(state.ecoefc, -1, 1e-9);
    EXPECT_NEAR(state.ecoefd, 4, 1e-9);
    EXPECT_NEAR(state.ecoefe, 0.25, 1e-9);
    EXPECT_EQ(state.ecoeff, 7);
    EXPECT_EQ(state.icoefa, 9);
}

TEST(RegressionWorkbench, FormulaTerms) {
    struct Case {
        const char* formula;
        std::vector<std::string> bases;
    };
    const Case cases[] = {
        {"b1*x1+b2*x2+b3*x3+b4*x4+b5*x5", {"x1", "x2", "x3", "x4", "x5"}},
        {"b1*(x1+x2)+b2*x3", {"(x1+x2)", "x3"}},
        {"b0+b1*x1*x1", {"1", "x1*x1"}},
        {"b1*(x1+(x2+x3))+b2", {"(x1+(x2+x3))", "1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bases;
        for (const std::string& term : split_formula_terms(c.formula)) bases.push_back(term_basis(term));
        EXPECT_EQ(bases, c.bases) << c.formula;
    }
}

TEST(RegressionWorkbench, IdenticalColumnsLeaveNoResultAndNothingToSend) {
    RegressionWorkbench bench;
    bench.setup();
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{0.1 * r, 0.1 * r, 0, 0, 0};
        },
        [](const std::array<double, 5>& x) { return 3 * x[0] + 1; });
    bench.grid.at(7, 1) = "stale";
    bench.formula = "b1*x1+b2*x2";
    const auto evaluator = make_expression_evaluator();
    const WorkbenchFitOutcome out = bench.fit(*evaluator);
    EXPECT_FALSE(out.solved);
    EXPECT_EQ(out.result_formula, "");
    EXPECT_EQ(bench.grid.at(7, 1), "");  // nothing evaluated, nothing stale shown
    CalibrationState state;
    EXPECT_FALSE(bench.send_to_ecoefs(state));
}

TEST(RegressionWorkbench, StopsAtTheFirstCellThatIsNotANumber) {
    RegressionWorkbench bench;
    bench.setup();
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{double(r), 1, 2, 3, 4};
        },
        [](const std::array<double, 5>& x) { return x[0]; });
    bench.grid.at(3, 4) = "1,5";
    bench.grid.at(2, 6) = "";
    const auto evaluator = make_expression_evaluator();
    const WorkbenchFitOutcome out = bench.fit(*evaluator);
    ASSERT_TRUE(out.stop);
    EXPECT_EQ(out.stop->message, "not a number in sample 4");
    EXPECT_EQ(out.stop->column, 3);
    EXPECT_EQ(out.stop->row, 4);
    EXPECT_FALSE(out.solved);
}

TEST(RegressionWorkbench, EvaluatorErrorsAndTooManyTermsEndTheFit) {
    RegressionWorkbench bench;
    bench.setup();
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{double(r), 1, 2, 3, 4};
        },
        [](const std::array<double, 5>& x) { return x[0]; });
    const auto evaluator = make_expression_evaluator();
    bench.formula = "b1*(x1";
    WorkbenchFitOutcome out = bench.fit(*evaluator);
    ASSERT_TRUE(out.error);
    EXPECT_FALSE(out.error->empty());
    EXPECT_FALSE(out.solved);

    bench.formula = "b1*x1";
    for (int j = 0; j < 41; ++j) bench.formula += "+b*x2";
    out = bench.fit(*evaluator);
    EXPECT_EQ(out.term_count, 42);
    ASSERT_TRUE(out.error);
    EXPECT_NE(out.error->find("41"), std::string::npos);
}

TEST(RegressionWorkbench, RowHelpers) {
    RegressionWorkbench bench;
    bench.setup();
    fill(
        bench.grid,
        [](int r) {
            return std::array<double, 5>{double(r), 2, 0, 0, 0};
        },
        [](const std::array<double, 5>& x) { return 2 * x[0]; });
    // "*" with five coefficients: row 1 has inputs 1, 2, 0, 0, 0 and Y = 6, so the factor is 3 / 6.
    bench.grid.at(6, 1) = "6";
    ASSERT_FALSE(bench.scale_to_syringe(5));
    EXPECT_EQ(bench.grid.at(1, 1), "0.5");
    EXPECT_EQ(bench.grid.at(2, 1), "1");
    EXPECT_EQ(bench.grid.at(3, 1), "0");
    EXPECT_EQ(bench.grid.at(6, 1), "3");
    // Row 2: inputs 2, 2 and Y = 4: factor 0.75.
    EXPECT_EQ(bench.grid.at(1, 2), "1.5");
    EXPECT_EQ(bench.grid.at(2, 2), "1.5");

    ASSERT_FALSE(bench.subtract_syringe());
    EXPECT_EQ(bench.grid.at(6, 1), "0");
    ASSERT_FALSE(bench.add_columns());
    EXPECT_EQ(bench.grid.at(6, 1), "1.5");  // 0.5 + 1 + 0 + 0 + 0

    // A cell that is not a number stops the helper before anything changes.
    bench.grid.at(4, 9) = "x";
    const std::optional<WorkbenchStop> stop = bench.add_columns();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->message, "'x' is not a valid floating point value");
    EXPECT_EQ(bench.grid.at(6, 1), "1.5");
    // Y = 0 cannot be scaled to 3 litres.
    bench.grid.at(4, 9) = "0";
    bench.grid.at(6, 5) = "0";
    ASSERT_TRUE(bench.scale_to_syringe(5));
    EXPECT_EQ(bench.grid.at(1, 1), "0.5");
}

TEST(RegressionWorkbench, PasteAndCopy) {
    WorkbenchGrid grid;
    // Lines end at CR (LF skipped); text after the last CR is dropped; fields past column 7 are dropped.
    paste_cells(grid, 5, 1, "1\t2\t3\t4\r\n5\t6\r7\t8");
    EXPECT_EQ(grid.at(5, 1), "1");
    EXPECT_EQ(grid.at(6, 1), "2");
    EXPECT_EQ(grid.at(7, 1), "3");
    EXPECT_EQ(grid.at(5, 2), "5");
    EXPECT_EQ(grid.at(6, 2), "6");
    EXPECT_EQ(grid.at(5, 3), "");
    // Rows past 10 are dropped.
    paste_cells(grid, 1, 10, "a\r\nb\r\n");
    EXPECT_EQ(grid.at(1, 10), "a");
    EXPECT_EQ(copy_cells(grid, 5, 1, 6, 2), "1\t2\r\n5\t6\r\n");
}

TEST(LeastSquareFit, SolvesAndFindsASingularSystem) {
    // A term that is 0 in every observation: M[0][0] = 0 and no row below has a non-zero in column 0.
    LeastSquareFit fit(2);
    fit.add_observation({0, 1, 3});
    fit.add_observation({0, 2, 6});
    EXPECT_FALSE(fit.solve());

    // y = 1 + 2 t at t = 0, 1, 2: normal equations [[3, 3], [3, 5]] c = [9, 13], so c = (1, 2).
    LeastSquareFit line(2);
    for (const long double t : {0.0L, 1.0L, 2.0L}) line.add_observation({1.0L, t, 1.0L + 2.0L * t});
    ASSERT_TRUE(line.solve());
    EXPECT_NEAR(static_cast<double>(line.coefficients()[0]), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(line.coefficients()[1]), 2.0, 1e-15);
}

}  // namespace
}  // namespace spiro::calibration
