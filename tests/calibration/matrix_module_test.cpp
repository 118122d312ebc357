/*
 * Tests that matrix inversion and expression evaluation run through modules opened from files, and
 * that a missing or unreadable module yields a message naming the file rather than a crash. The
 * first test inverts a known 2×2 matrix in place and checks which inputs are refused. The second
 * loads modules from a temporary folder. The third evaluates an expression once with the installed
 * module and once with a module path that does not exist.
 */
#include "calibration/matrix_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "calibration/expression_evaluator.h"
#include "calibration/matrix_inverse.h"
#include "core/data_folder.h"
#include "support/temp_folder.h"

namespace spiro::calibration {
namespace {

// The inverse is computed by the module, opened at the first call from the build's module folder.
TEST(MatrixModule, TheInverseComesFromTheModule) {
    // [[4, 7], [2, 6]]: determinant 4·6 − 7·2 = 10, inverse [[6, −7], [−2, 4]] / 10.
    std::vector<double> matrix = {4, 7, 2, 6};
    // Starts at -1 so the range checks below show that the call wrote a value.
    double reciprocal_condition = -1;
    ASSERT_TRUE(invert_matrix(matrix, 2, reciprocal_condition)) << matrix_module().error;
    const std::vector<double> expected = {0.6, -0.7, -0.2, 0.4};
    // Row-major order: index 1 is row 0, column 1, so 0.6, -0.7, -0.2, 0.4 matches [[6, -7], [-2,
    // 4]] / 10.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(matrix[i], expected[i], 1e-12) << i;
    EXPECT_GT(reciprocal_condition, 0.0);
    EXPECT_LE(reciprocal_condition, 1.0);

    // Singular (the second row twice the first), not finite, not n·n values: refused.
    const std::vector<std::vector<double>> refused = {
        {1, 2, 2, 4}, {1, std::numeric_limits<double>::quiet_NaN(), 0, 1}, {1, 0, 0}};
    for (std::vector<double> values : refused) {
        EXPECT_FALSE(invert_matrix(values, 2, reciprocal_condition));
        // A refusal resets the value to 0 instead of keeping the positive result of the previous
        // call.
        EXPECT_EQ(reciprocal_condition, 0.0);
    }
    // Refused inputs are not load failures, so the module's error text stays empty.
    EXPECT_TRUE(matrix_module().error.empty());
    EXPECT_EQ(matrix_module_file().filename(), "libspiro_matrix.so");
}

// A missing or broken module is said, naming the file, never a crash.
TEST(MatrixModule, AMissingOrBrokenModuleIsSaid) {
    test::TempFolder folder;
    // The file exists but holds text, so the load fails at opening rather than as missing.
    std::ofstream(folder.path() / "not_a_library.so") << "plain text";
    const struct {
        const char* file;
        const char* said;
    } cases[] = {{"missing.so", "is missing"}, {"not_a_library.so", "could not be opened"}};
    for (const auto& c : cases) {
        const MatrixModuleLoad load = load_matrix_module(folder.path() / c.file);
        EXPECT_EQ(load.invert, nullptr) << c.file;
        // Matched as a substring: the message must contain the full path followed by the reason.
        EXPECT_NE(load.error.find("The calibration fit's module " + (folder.path() / c.file).string() + " " +
                                  c.said),
                  std::string::npos)
            << load.error;
    }
}

// The workbench's expressions are evaluated by their module: 3 · 2 + 1 = 7.
TEST(ExpressionModule, TheEvaluatorComesFromTheModuleAndItsAbsenceIsSaid) {
    const std::unique_ptr<ExpressionEvaluator> evaluator = make_expression_evaluator();
    evaluator->set_variable("x1", 3);
    evaluator->set_expression("x1 * 2 + 1");
    std::string error;
    EXPECT_EQ(evaluator->value(error), std::optional<double>(7.0)) << error;

    test::TempFolder folder;
    const std::filesystem::path missing = folder.path() / kExpressionModuleFileName;
    // The path is inside a fresh empty folder, so the entry cannot be found and the evaluator is
    // built without a module.
    const std::unique_ptr<ExpressionEvaluator> without = make_expression_evaluator(
        core::open_module_entry(missing, kExpressionModuleEntry, "The expression evaluator's module"));
    without->set_variable("x1", 3);
    without->set_expression("x1 * 2 + 1");
    // Without a module, value yields no number and reports through the error argument.
    EXPECT_EQ(without->value(error), std::nullopt);
    EXPECT_EQ(error, "The expression evaluator's module " + missing.string() + " is missing; install the "
                     "program again.");
    // Checks that the installed expression module exists as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(core::installed_module_file(kExpressionModuleFileName)));
}

}  // namespace
}  // namespace spiro::calibration
