#pragma once
// An evaluator of arithmetic expressions in named variables (x1 .. x5 on the regression workbench): the
// numbers, operators, parentheses and usual functions of a formula.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// The program's evaluator (muParser).
std::unique_ptr<ExpressionEvaluator> make_expression_evaluator();

}  // namespace spiro::calibration
