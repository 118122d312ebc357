/*
 * Builds the best-tests values table. row_rules picks the rows for the manoeuvre and spiro mode,
 * each rule naming a text-table label, a value source, a curve field and a formatter.
 * best_tests_table then fills each row's pre and post cell through column_value and writes the two
 * column titles. Rows keep the order of the rule list, with y rising by 15 from 20.
 */
#include "testing/best_tests_table.h"

#include "testing/best_segment.h"
#include "testing/graph_number_format.h"
#include "testing/spiro_mode.h"
#include "testing/manoeuvre_analysis.h"

namespace spiro::testing {

namespace {

enum class Source { kExpiratory, kInspiratory, kMvv };

// Label and field are member pointers, so one rule list can read any UiTexts string and any curve
// value without code per row.
struct RowRule {
    double y;
    std::string core::UiTexts::*label;
    Source source;
    double core::curve::*field;  // unused for the MVV row
    std::string (*format)(double);
    bool has_value = true;  // false: only the label is written
};

using T = core::UiTexts;
using C = core::curve;

std::vector<RowRule> row_rules(core::TestType test_type, std::int32_t spiro_mode) {
    const Source exp = Source::kExpiratory;
    const Source ins = Source::kInspiratory;
    if (test_type == core::TestType::svc) {
        // SVC has one row, the expiratory segment's fvc. Outside normal mode has_value is false,
        // so only the label is written.
        return {{20, &T::txt_svc, exp, &C::fvc, format_fixed2, spiro_mode == kSpiroModeNormal}};
    }
    // The MVV row reads the test's own mvv, not a segment field, which is why its field is
    // nullptr.
    if (test_type == core::TestType::mvv) return {{15, &T::txt_mvv, Source::kMvv, nullptr, format_fixed2}};
    // Any test type other than SVC, MVV and FVC gets an empty table.
    if (test_type != core::TestType::fvc) return {};
    // PCP mode shows three rows: FEV1 and FEV6 with one decimal and FEV1/FEV6 as a whole number.
    if (spiro_mode == kSpiroModePcp) {
        return {{20, &T::txt_fev1, exp, &C::fev1, format_fixed1},
                {35, &T::txt_fev6, exp, &C::fev6, format_fixed1},
                {50, &T::txt_fev1_fev6, exp, &C::fev1_fev6, format_int}};
    }
    // An FVC test in a mode other than PCP and normal gets no rows.
    if (spiro_mode != kSpiroModeNormal) return {};
    return {{20, &T::txt_fvc, exp, &C::fvc, format_fixed2},
            {35, &T::txt_fivc, ins, &C::fivc, format_fixed2},
            {50, &T::txt_fev1, exp, &C::fev1, format_fixed2},
            {65, &T::txt_fev1_pct, exp, &C::fev1_fvc, format_fixed2},
            {80, &T::txt_fev6, exp, &C::fev6, format_fixed2},
            {95, &T::txt_fev1_fev6, exp, &C::fev1_fev6, format_fixed2},
            {110, &T::txt_fef25, exp, &C::fef25, format_fixed2},
            {125, &T::txt_fef50, exp, &C::fef50, format_fixed2},
            {140, &T::txt_fef75, exp, &C::fef75, format_fixed2},
            {155, &T::txt_pefr, exp, &C::pef, format_fixed2},
            {170, &T::txt_pifr, ins, &C::pif, format_fixed2}};
}

bool is_test(std::int32_t number) {
    return number >= 1 && number <= core::kMaxTests;
}

// The value of one row for a column's expiratory and inspiratory test.
std::optional<std::string> column_value(const core::ses& s, const RowRule& rule, std::int32_t test,
                                        std::int32_t ins_test) {
    // A cell stays empty for a label-only rule or when the column's expiratory test is outside
    // 1..10. This holds for inspiratory rows too.
    if (!rule.has_value || !is_test(test)) return std::nullopt;
    switch (rule.source) {
        case Source::kMvv:
            return rule.format(s.test(test).mvv);
        case Source::kExpiratory:
            return rule.format(best_expiratory_segment(s.test(test)).*rule.field);
        case Source::kInspiratory: {
            // Inspiratory rows also need their own valid test. A value of 0 or less, such as the
            // zero record of a test without an inspiratory segment, is left blank instead of
            // printed.
            if (!is_test(ins_test)) return std::nullopt;
            const double value = best_inspiratory_segment(s.test(ins_test)).*rule.field;
            if (value <= 0) return std::nullopt;
            return rule.format(value);
        }
    }
    // Reached only for a source value outside the three enumerators.
    return std::nullopt;
}

std::optional<std::string> title(std::int32_t test, std::int32_t ins_test, core::TestType test_type) {
    // MVV tables carry no titles. With test 3 and inspiratory test 5 the title is "(3-5)". An
    // inspiratory test of 0 still prints, as "(3-0)".
    if (!is_test(test) || test_type == core::TestType::mvv) return std::nullopt;
    return "(" + std::to_string(test) + "-" + std::to_string(ins_test) + ")";
}

}  // namespace

BestTestsTable best_tests_table(const core::ses& s, const BestTests& tests, core::TestType test_type,
                                std::int32_t spiro_mode, const core::UiTexts& texts) {
    BestTestsTable table;
    table.pre_title = title(tests.pre, tests.pre_ins, test_type);
    table.post_title = title(tests.post, tests.post_ins, test_type);
    for (const RowRule& rule : row_rules(test_type, spiro_mode)) {
        table.rows.push_back({rule.y, texts.*rule.label, column_value(s, rule, tests.pre, tests.pre_ins),
                              column_value(s, rule, tests.post, tests.post_ins)});
    }
    return table;
}

}  // namespace spiro::testing
