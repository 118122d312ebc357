// The regression workbench's expression module (calibration/expression_evaluator.h): the evaluator by
// muParser, the program's only use of it. Built as libspiro_expression.so; it shows only its entry.
#include <muParser.h>

#include <map>

#include "calibration/expression_evaluator.h"

namespace spiro::calibration {

namespace {

class MuParserEvaluator : public ExpressionEvaluator {
  public:
    void set_variable(const std::string& name, double value) override {
        const auto [slot, added] = variables_.try_emplace(name, value);
        slot->second = value;
        if (added) {
            try {
                parser_.DefineVar(name, &slot->second);
            } catch (const mu::Parser::exception_type&) {
                variables_.erase(slot);  // not a valid name: expressions that use it fail to parse
            }
        }
    }
    void set_expression(std::string_view text) override { expression_ = std::string(text); }
    std::optional<double> value(std::string& error) override {
        try {
            parser_.SetExpr(expression_);
            return parser_.Eval();
        } catch (const mu::Parser::exception_type& e) {
            error = e.GetMsg();
            return std::nullopt;
        }
    }

  private:
    mu::Parser parser_;
    std::map<std::string, double> variables_;  // the parser keeps pointers to these; map nodes do not move
    std::string expression_;
};

}  // namespace

}  // namespace spiro::calibration

extern "C" __attribute__((visibility("default"))) spiro::calibration::ExpressionEvaluator*
spiro_make_expression_evaluator_v1() {
    return new spiro::calibration::MuParserEvaluator();
}
