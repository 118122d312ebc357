/*
 * Builds the values window's table of texts from the session's stored tests and the predicted
 * norms. values_table writes the column headers, then uses a Builder that holds the table, norms,
 * spirometer mode and test type. The Builder writes the predicted column, one column per stored
 * test from column 7 on, the best Pre and Post columns with their percentages, the pre-to-post
 * change, and finally the row titles. The NormalRow and PcpRow tables set each row's layout; their
 * member pointers tie each row to a curve field and its predicted value. show_numbers first
 * prepares or clears the predicted values, then builds the table.
 */
#include "testing/values_table.h"

#include <cmath>
#include <optional>

#include "testing/predicted_values.h"
#include "testing/spiro_mode.h"
#include "testing/values_number_format.h"

namespace spiro::testing {

namespace {

// Column 0 holds the titles, columns 1 to 6 are fixed, and test t goes in column 6 + t.
constexpr int kPredColumn = 1;
constexpr int kPreColumn = 2;
constexpr int kPrePercentColumn = 3;
constexpr int kPostColumn = 4;
constexpr int kPostPercentColumn = 5;
constexpr int kChangeColumn = 6;

// Below this height no predicted values are prepared (and none are shown).
constexpr std::int32_t kValuesMinimumHeightCm = 60;
// The predicted column is filled only for a plausible predicted FVC, in litres.
constexpr double kPlausibleFvcPredMin = 0.5;
constexpr double kPlausibleFvcPredMax = 20;
// An FIVC or PIF of the best pre test at or below this gets no percentage of predicted (L or L/s).
constexpr double kSmallInspiratoryValue = 0.2;

// One parameter row of Normal mode.
struct NormalRow {
    int row;
    // This is null only for row 1, whose title titles() writes from the test type. The loop that
    // writes the other titles skips it.
    std::string core::UiTexts::*title;  // row 1's title depends on the test type
    double core::curve::*field;
    double predicted::NormResults::*pred;  // nullptr: no predicted value, no percentage
    // This flag chooses the trial the row reads: the best inspiratory curve when set, otherwise
    // the best expiratory one.
    bool inspiratory;
};

// Row 1 must stay first. The loops break at the first row above 1 when the test is not FVC, so an
// SVC test gets only this volume row.
const NormalRow kNormalRows[] = {
    {1, nullptr, &core::curve::fvc, &predicted::NormResults::fvc_pred, false},
    {2, &core::UiTexts::txt_fivc, &core::curve::fivc, &predicted::NormResults::fivc_pred, true},
    {3, &core::UiTexts::txt_fev1, &core::curve::fev1, &predicted::NormResults::fev1_pred, false},
    {4, &core::UiTexts::txt_fev1_pct, &core::curve::fev1_fvc, &predicted::NormResults::fev1pct_pred, false},
    {5, &core::UiTexts::txt_fev3, &core::curve::fev3, nullptr, false},
    {6, &core::UiTexts::txt_fev6, &core::curve::fev6, &predicted::NormResults::fev6_pred, false},
    {7, &core::UiTexts::txt_fef25, &core::curve::fef25, &predicted::NormResults::fef25_pred, false},
    {8, &core::UiTexts::txt_fef50, &core::curve::fef50, &predicted::NormResults::fef50_pred, false},
    {9, &core::UiTexts::txt_fef75, &core::curve::fef75, &predicted::NormResults::fef75_pred, false},
    {10, &core::UiTexts::txt_fef25_75, &core::curve::fef2575, &predicted::NormResults::fef2575_pred, false},
    {11, &core::UiTexts::txt_fef75_85, &core::curve::fef7585, nullptr, false},
    {12, &core::UiTexts::txt_fif50, &core::curve::fif50, nullptr, true},
    {13, &core::UiTexts::txt_pefr, &core::curve::pef, &predicted::NormResults::pef_pred, false},
    {14, &core::UiTexts::txt_pifr, &core::curve::pif, &predicted::NormResults::pif_pred, true},
    {15, &core::UiTexts::txt_t_exp, &core::curve::exp_time, nullptr, false},
    {16, &core::UiTexts::txt_t_ins, &core::curve::ins_time, nullptr, true},
    {17, &core::UiTexts::txt_fev1_fev6, &core::curve::fev1_fev6, &predicted::NormResults::fev1fev6_pred,
     false},
};

// The three rows of PCP mode; the ratio row is shown as a whole number.
struct PcpRow {
    int row;
    std::string core::UiTexts::*title;
    double core::curve::*field;
    double predicted::NormResults::*pred;
    double predicted::NormResults::*lln;
    // Marks the ratio row, which is shown as a whole number and gets no percentage of predicted
    // and no change. The other two rows get both, with their change rounded to a whole number.
    bool whole_number;
};

const PcpRow kPcpRows[] = {
    {1, &core::UiTexts::txt_fev1, &core::curve::fev1, &predicted::NormResults::fev1_pred,
     &predicted::NormResults::fev1_lln, false},
    {2, &core::UiTexts::txt_fev6, &core::curve::fev6, &predicted::NormResults::fev6_pred,
     &predicted::NormResults::fev6_lln, false},
    {3, &core::UiTexts::txt_fev1_fev6, &core::curve::fev1_fev6, &predicted::NormResults::fev1fev6_pred,
     &predicted::NormResults::fev1fev6_lln, true},
};

// The best expiratory or inspiratory trial of test `t`; nothing when the test or the trial does not exist.
const core::curve* best_trial(const core::ses& session, std::int32_t t, bool inspiratory) {
    // A test number of 0 or any out-of-range test or curve number gives null, and callers then
    // leave those cells untouched.
    if (t < 1 || t > core::kMaxTests) return nullptr;
    const core::test_record& test = session.test(t);
    const std::int32_t k = inspiratory ? test.best_ins_curve : test.best_exp_curve;
    if (k < 1 || k > core::kMaxCurves) return nullptr;
    return &test.curve_at(k);
}

// At or below a limit as decimal quantities (to 1e-6 of the unit), so 0.1 × 3 − 0.1 counts as 0.2.
bool at_most(double value, double limit) {
    // Both sides are scaled to millionths and rounded before comparing, so floating-point noise
    // below half a millionth cannot move a value past the limit. For example, 0.2000000001 and 0.2
    // both become 200000.
    return std::llround(value * 1e6) <= std::llround(limit * 1e6);
}

// The trials a column of values is taken from.
struct ColumnSource {
    const core::curve* expiratory = nullptr;
    const core::curve* inspiratory = nullptr;
};

// Each method checks the mode and test type itself, so a call that does not apply writes nothing.
class Builder {
  public:
    Builder(ValuesTable& table, const predicted::NormBlock& norm, std::int32_t spiro_mode,
            core::TestType test_type)
        : table_(table), norm_(norm), spiro_mode_(spiro_mode), test_type_(test_type) {}

    bool normal() const { return spiro_mode_ == kSpiroModeNormal; }
    bool pcp() const { return spiro_mode_ == kSpiroModePcp; }
    bool fvc() const { return test_type_ == core::TestType::fvc; }
    bool fvc_or_svc() const { return test_type_ == core::TestType::fvc || test_type_ == core::TestType::svc; }

    // This overwrites any text already in the cell, so the later call wins. values_table relies on
    // this for the titles and the MVV prediction, which it writes last.
    void set(int row, int column, std::string text) {
        table_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    }

    // The predicted column, for an FVC or SVC test whose predicted FVC is plausible.
    void predicted_column() {
        // Both limits are exclusive, so a predicted FVC of exactly 0.5 or 20 leaves the whole
        // column empty.
        if (!fvc_or_svc() ||
            !(norm_.fvc_pred > kPlausibleFvcPredMin && norm_.fvc_pred < kPlausibleFvcPredMax))
            return;
        if (normal()) {
            for (const NormalRow& r : kNormalRows) {
                // For SVC only row 1 gets a prediction. Rows without a predicted field are
                // skipped, and a prediction of zero or below leaves its cell empty.
                if (r.pred == nullptr || (r.row > 1 && !fvc())) continue;
                const double pred = norm_.*r.pred;
                if (pred > 0) set(r.row, kPredColumn, format_value2(pred));
            }
        } else if (pcp() && fvc()) {
            for (const PcpRow& r : kPcpRows) {
                const double pred = norm_.*r.pred;
                if (pred > 0) set(r.row, kPredColumn, format_value2(pred));
            }
        }
    }

    // A column of measured values (a test column, or the Pre or Post column).
    void value_column(int column, const ColumnSource& source) {
        if (normal()) {
            for (const NormalRow& r : kNormalRows) {
                // This uses break, not continue, which depends on row 1 being first in
                // kNormalRows.
                if (r.row > 1 && !fvc()) break;
                const core::curve* trial = r.inspiratory ? source.inspiratory : source.expiratory;
                // A missing best trial leaves the cell blank. An inspiratory row reads the
                // inspiratory trial, which can come from a different test than the expiratory one.
                if (trial != nullptr) set(r.row, column, format_value2(trial->*r.field));
            }
        } else if (pcp() && fvc() && source.expiratory != nullptr) {
            for (const PcpRow& r : kPcpRows) {
                const double value = source.expiratory->*r.field;
                // FEV1 and FEV6 are shown with one decimal and the ratio as a whole number. Each
                // text gets " *" when its value is below that row's LLN.
                const std::string text = r.whole_number ? format_value0(value) : format_value1(value);
                set(r.row, column, mark_below_lln(text, value, norm_.*r.lln));
            }
        }
    }

    // The percentage of predicted beside a Pre or Post column. Before a bronchodilator a small FIVC or PIF
    // says nothing about the patient, so it gets no percentage.
    void percent_column(int column, const ColumnSource& source, bool pre) {
        if (normal()) {
            for (const NormalRow& r : kNormalRows) {
                if (r.row > 1 && !fvc()) break;
                if (r.pred == nullptr) continue;
                const double pred = norm_.*r.pred;
                const core::curve* trial = r.inspiratory ? source.inspiratory : source.expiratory;
                if (pred <= 0 || trial == nullptr) continue;
                // For example, an FEV1 of 2.4 with a prediction of 3.0 gives 80.00.
                const double value = trial->*r.field;
                // Only the Pre column drops the percentage of an FIVC or PIF of 0.2 or less. A pre
                // FIVC of 0.2 leaves its cell empty, while the same value in Post gets a
                // percentage.
                if (pre && r.inspiratory && at_most(value, kSmallInspiratoryValue)) continue;
                set(r.row, column, format_value2(value / pred * 100));
            }
        } else if (pcp() && fvc() && source.expiratory != nullptr) {
            for (const PcpRow& r : kPcpRows) {
                // The ratio row has no percentage of predicted in PCP mode.
                if (r.whole_number) continue;
                const double pred = norm_.*r.pred;
                if (pred > 0) set(r.row, column, format_value0(source.expiratory->*r.field / pred * 100));
            }
        }
    }

    void change_column(const ColumnSource& pre, const ColumnSource& post) {
        // A cell stays empty when percent_change gives none, for example when the pre value is 0.
        // A pre of 2.0 and a post of 2.3 give a change of 15, written with two decimals in Normal
        // mode and as a whole number in PCP mode.
        auto put = [&](int row, double before, double after, bool whole) {
            const std::optional<double> change = percent_change(before, after);
            if (change) set(row, kChangeColumn, whole ? format_value0(*change) : format_value2(*change));
        };
        if (normal()) {
            for (const NormalRow& r : kNormalRows) {
                if (r.row > 1 && !fvc()) break;
                const core::curve* a = r.inspiratory ? pre.inspiratory : pre.expiratory;
                const core::curve* b = r.inspiratory ? post.inspiratory : post.expiratory;
                // A change needs the same kind of trial in both phases. A missing pre or post
                // trial leaves that row's change empty.
                if (a != nullptr && b != nullptr) put(r.row, a->*r.field, b->*r.field, false);
            }
        } else if (pcp() && fvc() && pre.expiratory != nullptr && post.expiratory != nullptr) {
            for (const PcpRow& r : kPcpRows) {
                if (!r.whole_number) put(r.row, pre.expiratory->*r.field, post.expiratory->*r.field, true);
            }
        }
    }

    void titles(const core::UiTexts& texts) {
        // MVV titles only row 1. Normal mode titles all rows only for FVC. A PCP-mode test other
        // than FVC gets no titles at all.
        if (test_type_ == core::TestType::mvv) {
            set(1, 0, texts.txt_mvv);
        } else if (normal()) {
            set(1, 0, test_type_ == core::TestType::svc ? texts.txt_svc : texts.txt_fvc);
            if (fvc()) {
                for (const NormalRow& r : kNormalRows) {
                    if (r.title != nullptr) set(r.row, 0, texts.*r.title);
                }
            }
        } else if (pcp() && fvc()) {
            for (const PcpRow& r : kPcpRows) set(r.row, 0, texts.*r.title);
        }
    }

  private:
    ValuesTable& table_;
    const predicted::NormBlock& norm_;
    std::int32_t spiro_mode_;
    core::TestType test_type_;
};

}  // namespace

ValuesTable values_table(const core::ses& session, const predicted::NormBlock& norm, std::int32_t spiro_mode,
                         const ValuesContext& context, bool predicted_shown, const core::UiTexts& texts) {
    ValuesTable table;
    const core::TestType test_type = context.test_type;
    const bool best_tests_shown = core::shows_best_tests(context.work_mode);

    // The note reads "-" unless the session calibration flag is exactly 1.
    table.calibration_note =
        context.session_calibration_shown == 1 ? "(Calibration values have been re-calculated)" : "-";
    // For example, ranks 3, 1 and 0 give "best pre = 3,1,0".
    table.ranking = "best pre = " + std::to_string(session.rank1_pre_test) + "," +
                    std::to_string(session.rank2_pre_test) + "," + std::to_string(session.rank3_pre_test);

    // The count is clamped to 0..kMaxTests, so a negative count gives no test columns and an
    // oversized one stops at the last test column.
    const std::int32_t test_count = std::min(std::max(session.test_count, 0), core::kMaxTests);
    for (int t = 1; t <= test_count; ++t) table.cells[0][static_cast<std::size_t>(6 + t)] = std::to_string(t);
    table.cells[0][kPredColumn] = texts.txt_pred;
    table.cells[0][kPreColumn] = texts.txt_pre;
    table.cells[0][kPrePercentColumn] = "%";
    table.cells[0][kPostColumn] = texts.txt_post;
    table.cells[0][kPostPercentColumn] = "%";
    table.cells[0][kChangeColumn] = texts.txt_p_p;

    Builder b(table, norm, spiro_mode, test_type);
    // The predicted column is written only when the caller has prepared the predictions.
    if (predicted_shown) b.predicted_column();

    // The expiratory and inspiratory trials may come from different tests, as in the best Pre and
    // Post columns. The per-test columns pass the same test twice.
    auto source = [&session](std::int32_t exp_test, std::int32_t ins_test) {
        return ColumnSource{best_trial(session, exp_test, false), best_trial(session, ins_test, true)};
    };

    if (b.fvc_or_svc()) {
        for (int t = 1; t <= test_count; ++t) b.value_column(6 + t, source(t, t));
    } else if (test_type == core::TestType::mvv) {
        // MVV has a single value row, so each test column gets only the test's mvv in row 1.
        for (int t = 1; t <= test_count; ++t) b.set(1, 6 + t, format_value2(session.test(t).mvv));
    }

    const ColumnSource pre = source(session.best_pre_test, session.best_pre_ins_test);
    const ColumnSource post = source(session.best_post_test, session.best_post_ins_test);
    // has_pre and has_post check only the expiratory best test's bounds. That keeps
    // session.test(t) in mvv_columns in range. The inspiratory side may still be null.
    const bool has_pre = session.best_pre_test > 0 && session.best_pre_test <= core::kMaxTests;
    const bool has_post = session.best_post_test > 0 && session.best_post_test <= core::kMaxTests;

    auto mvv_columns = [&](std::int32_t t, int value_column, int percent_column) {
        const double mvv = session.test(t).mvv;
        b.set(1, value_column, format_value2(mvv));
        // The percentage needs a positive prediction. For example, an mvv of 120 with a prediction
        // of 150 gives 80.00.
        if (norm.mvv_pred > 0) b.set(1, percent_column, format_value2(mvv / norm.mvv_pred * 100));
    };
    if (has_pre && best_tests_shown) {
        if (test_type == core::TestType::mvv) {
            mvv_columns(session.best_pre_test, kPreColumn, kPrePercentColumn);
        } else if (b.fvc_or_svc()) {
            b.value_column(kPreColumn, pre);
            b.percent_column(kPrePercentColumn, pre, true);
        }
    }
    if (has_post && best_tests_shown) {
        if (test_type == core::TestType::mvv) {
            mvv_columns(session.best_post_test, kPostColumn, kPostPercentColumn);
        } else if (b.fvc_or_svc()) {
            b.value_column(kPostColumn, post);
            b.percent_column(kPostPercentColumn, post, false);
        }
    }
    // The change column needs both phases and, like them, a work mode that shows best tests.
    if (has_pre && has_post && best_tests_shown && b.fvc_or_svc()) b.change_column(pre, post);

    b.titles(texts);
    // The MVV prediction goes in the Pred column even when predicted_shown is false and without
    // the plausibility check used for FVC and SVC.
    if (test_type == core::TestType::mvv && norm.mvv_pred > 0)
        b.set(1, kPredColumn, format_value2(norm.mvv_pred));
    return table;
}

ValuesTable show_numbers(core::ses& session, predicted::NormBlock& norm, predicted::gli_block& gli,
                         const core::sett& settings, const ValuesContext& context,
                         const core::UiTexts& texts) {
    // A syringe replay is calibration data rather than a patient's, so it gets no predicted
    // values.
    const bool syringe = context.calibration_replay == 1;
    // Predictions are computed only for a patient taller than 60 cm in a work mode that shows best
    // tests. The same flag tells values_table whether to draw the predicted column.
    const bool prepared =
        !syringe && session.height_cm > kValuesMinimumHeightCm && core::shows_best_tests(context.work_mode);
    if (prepared) {
        predict_consultation({norm, session, context.test_type, adjust_percentages(settings), &gli});
    } else if (syringe || session.height_cm <= kValuesMinimumHeightCm) {
        predicted::clear_predicted_values(norm);
    }
    // The spirometer mode comes from the settings, not from the context.
    return values_table(session, norm, settings.spiro_mode, context, prepared, texts);
}

}  // namespace spiro::testing
