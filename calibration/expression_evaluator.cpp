/*
 * Hands out expression evaluators. The no-argument form opens the module once per process and
 * keeps its entry, or the error from opening it, in a function-local static, then passes that to
 * the second form. The second form either calls the module's factory and takes ownership of the
 * evaluator it returns, or, when no entry was found, builds a MissingEvaluator that refuses every
 * value with the module's error text.
 */
#include "calibration/expression_evaluator.h"

#include "core/data_folder.h"
#include "core/program_module.h"

namespace spiro::calibration {

namespace {

using MakeEvaluator = ExpressionEvaluator* (*)();

// Stands in for the evaluator when its module could not be opened: every value is refused with the reason.
class MissingEvaluator : public ExpressionEvaluator {
  public:
    explicit MissingEvaluator(std::string reason) : reason_(std::move(reason)) {}
    void set_variable(const std::string&, double) override {}
    void set_expression(std::string_view) override {}
    std::optional<double> value(std::string& error) override {
        error = reason_;
        return std::nullopt;
    }

  private:
    std::string reason_;
};

}  // namespace

std::unique_ptr<ExpressionEvaluator> make_expression_evaluator() {
    // The static is initialised at the first call only, once even with concurrent callers by the
    // language's rules, so later calls reuse the same entry or the same error.
    static const core::ModuleEntry module =
        core::open_module_entry(core::installed_module_file(kExpressionModuleFileName),
                                kExpressionModuleEntry, "The expression evaluator's module");
    return make_expression_evaluator(module);
}

std::unique_ptr<ExpressionEvaluator> make_expression_evaluator(const core::ModuleEntry& module) {
    if (module.entry == nullptr) return std::make_unique<MissingEvaluator>(module.error);
    // The raw entry is cast to the factory's signature and called, and the unique_ptr takes
    // ownership of the new evaluator.
    return std::unique_ptr<ExpressionEvaluator>(reinterpret_cast<MakeEvaluator>(module.entry)());
}

}  // namespace spiro::calibration
