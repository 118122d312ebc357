#pragma once
// An evaluator of arithmetic expressions in named variables (x1 .. x5 on the regression workbench): the
// numbers, operators, parentheses and usual functions of a formula.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/program_module.h"

namespace spiro::calibration {

class ExpressionEvaluator {
  public:
    virtual ~ExpressionEvaluator() = default;
    // Defines the variable on first use.
    virtual void set_variable(const std::string& name, double value) = 0;
    virtual void set_expression(std::string_view text) = 0;
    // The expression's value with the variables as they stand, or nothing with the evaluator's message in
    // `error` (a formula it cannot parse, an unknown name).
    virtual std::optional<double> value(std::string& error) = 0;
};

// The program's evaluator (muParser), from the expression module libspiro_expression.so (built from
// calibration/expression_module/), opened at the first call: the program does not load muParser at
// start-up. Without the module every value is refused with a message that says the module is missing.
std::unique_ptr<ExpressionEvaluator> make_expression_evaluator();
// The same from a module opened (or not) by the caller.
std::unique_ptr<ExpressionEvaluator> make_expression_evaluator(const core::ModuleEntry& module);

// The module's one exported function: `extern "C" ExpressionEvaluator* spiro_make_expression_evaluator_v1()`
// (a new evaluator, owned by the caller). The name carries the version of this interface.
inline constexpr char kExpressionModuleEntry[] = "spiro_make_expression_evaluator_v1";
inline constexpr char kExpressionModuleFileName[] = "libspiro_expression.so";

}  // namespace spiro::calibration
