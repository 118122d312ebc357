// The values window's table: columns by work mode and test type, the Normal and PCP rows, percentages,
// the change column, and the refresh of the predicted values.
#include "testing/values_table.h"

#include <gtest/gtest.h>

#include "core/settings_file.h"
#include "core/ui_texts.h"
#include "testing/best_test_fixture.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {
namespace {

using fixture::Trial;

constexpr int kPre = 2, kPrePct = 3, kPost = 4, kPostPct = 5, kChange = 6;

const core::UiTexts kTexts;

ValuesContext context(core::TestType test_type, core::WorkMode work_mode = core::WorkMode::recall) {
    ValuesContext c;
    c.test_type = test_type;
    c.work_mode = work_mode;
    return c;
}

// Pre tests 1 and 2, post test 3; test 2 is the best pre test, test 1 the best pre inspiratory test.
std::unique_ptr<core::ses> normal_store() {
    auto s = fixture::store_with({Trial{false, 3.50, 2.80, 7.0, 3.40, 3.30},  //
                                  Trial{false, 3.60, 2.90, 7.5, 3.50, 0},     //
                                  Trial{true, 3.96, 3.19, 8.0, 3.80, 3.70}});
    s->best_pre_test = 2;
    s->best_pre_ins_test = 1;
    s->best_post_test = 3;
    s->best_post_ins_test = 3;
    s->rank1_pre_test = 2;
    s->rank2_pre_test = 1;
    s->rank3_pre_test = 3;
    s->test(2).curve_at(1).fev3 = 0;  // a pre value of 0: no change can be computed
    s->test(3).curve_at(1).fev3 = 3.1;
    return s;
}

predicted::NormBlock normal_predictions() {
    predicted::NormBlock norm;
    norm.fvc_pred = 4.0;
    norm.fivc_pred = 4.0;
    norm.fev1_pred = 3.0;
    norm.pef_pred = 8.0;
    return norm;
}

TEST(ValuesTable, NormalModeFvcConsultation) {
    auto s = normal_store();
    const predicted::NormBlock norm = normal_predictions();
    const ValuesTable t =
        values_table(*s, norm, kSpiroModeNormal, context(core::TestType::fvc), true, kTexts);

    // Headings: the six fixed columns and one per stored test.
    EXPECT_EQ(t.at(0, 1), "Pred");
    EXPECT_EQ(t.at(0, kChange), "P P");
    EXPECT_EQ(t.at(0, 7), "1");
    EXPECT_EQ(t.at(0, 9), "3");
    EXPECT_EQ(t.at(0, 10), "");
    EXPECT_EQ(t.at(1, 0), "FVC");
    EXPECT_EQ(t.at(2, 0), "Fivc");
    EXPECT_EQ(t.at(17, 0), "Fev1/Fev6");
    EXPECT_EQ(t.ranking, "best pre = 2,1,3");
    EXPECT_EQ(t.calibration_note, "-");

    // Predicted values, only those above 0.
    EXPECT_EQ(t.at(1, 1), "   4.00");
    EXPECT_EQ(t.at(3, 1), "   3.00");
    EXPECT_EQ(t.at(6, 1), "");  // fev6_pred 0

    // Pre: expiratory values of test 2, inspiratory of test 1; 3.60 / 4.00 = 90 %, 2.90 / 3.00 = 96.67 %.
    EXPECT_EQ(t.at(1, kPre), "   3.60");
    EXPECT_EQ(t.at(1, kPrePct), " 90.00");
    EXPECT_EQ(t.at(3, kPrePct), " 96.67");
    EXPECT_EQ(t.at(2, kPre), "   3.30");
    EXPECT_EQ(t.at(2, kPrePct), " 82.50");  // 3.30 / 4.00
    EXPECT_EQ(t.at(5, kPrePct), "");        // FEV3 has no predicted value

    // Post: 3.96 / 4.00 = 99 %; change (3.96 - 3.60) / 3.60 = 10 %; FIVC (3.70 - 3.30) / 3.30 = 12.12 %.
    EXPECT_EQ(t.at(1, kPost), "   3.96");
    EXPECT_EQ(t.at(1, kPostPct), " 99.00");
    EXPECT_EQ(t.at(1, kChange), " 10.00");
    EXPECT_EQ(t.at(2, kChange), " 12.12");
    // A pre value of 0 leaves the change empty (no 100,000 % from a missing measurement).
    EXPECT_EQ(t.at(5, kPre), "   0.00");
    EXPECT_EQ(t.at(5, kPost), "   3.10");
    EXPECT_EQ(t.at(5, kChange), "");

    // Test columns: test 2 has no inspiratory trial, so its inspiratory rows stay empty.
    EXPECT_EQ(t.at(1, 7), "   3.50");
    EXPECT_EQ(t.at(2, 7), "   3.30");
    EXPECT_EQ(t.at(13, 8), "   7.50");
    EXPECT_EQ(t.at(2, 8), "");
    EXPECT_EQ(t.at(14, 8), "");
    EXPECT_EQ(t.at(18, 7), "");
}

TEST(ValuesTable, SmallPreFivcGetsNoPercentageButThePostOneDoes) {
    // FIVC as the program computes it: 0.1 × 3 − 0.1 is 0.2 as a decimal quantity.
    const struct {
        double fivc;
        const char* shown;
        const char* pre_percentage;   // fivc / 4.0 x 100
        const char* post_percentage;  // the same, with no lower limit
    } cases[] = {{0.1 * 3 - 0.1, "   0.20", "", "   5.00"},
                 {0.7 - 0.5, "   0.20", "", "   5.00"},
                 {0.24, "   0.24", "   6.00", "   6.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fivc);
        auto s = fixture::store_with(
            {Trial{false, 3.0, 2.5, 7.0, 3.0, c.fivc}, Trial{true, 3.0, 2.5, 7.0, 3.0, c.fivc}});
        s->best_pre_test = s->best_pre_ins_test = 1;
        s->best_post_test = s->best_post_ins_test = 2;
        const ValuesTable t = values_table(*s, normal_predictions(), kSpiroModeNormal,
                                           context(core::TestType::fvc), true, kTexts);
        EXPECT_EQ(t.at(2, kPre), c.shown);
        EXPECT_EQ(t.at(2, kPrePct), c.pre_percentage);
        EXPECT_EQ(t.at(2, kPostPct), c.post_percentage);
    }
}

TEST(ValuesTable, SvcShowsOnlyItsFirstRow) {
    auto s = normal_store();
    const ValuesTable t =
        values_table(*s, normal_predictions(), kSpiroModeNormal, context(core::TestType::svc), true, kTexts);
    EXPECT_EQ(t.at(1, 0), "SVC");
    EXPECT_EQ(t.at(1, 1), "   4.00");
    EXPECT_EQ(t.at(1, kPre), "   3.60");
    EXPECT_EQ(t.at(1, kChange), " 10.00");
    for (int row = 2; row < kValuesRows; ++row) {
        for (int column = 0; column < kValuesColumns; ++column)
            EXPECT_EQ(t.at(row, column), "") << row << ',' << column;
    }
}

TEST(ValuesTable, PcpModeMarksValuesBelowTheLowerLimit) {
    auto s = fixture::store_with({Trial{false, 3.0, 2.49, 7.0, 3.2, 0}, Trial{true, 3.0, 2.50, 7.0, 3.3, 0}});
    s->test(1).curve_at(1).fev1_fev6 = 77.8;
    s->test(2).curve_at(1).fev1_fev6 = 75.76;
    s->best_pre_test = 1;
    s->best_post_test = 2;
    predicted::NormBlock norm;
    norm.fvc_pred = 4.0;
    norm.fev1_pred = 3.0;
    norm.fev1_lln = 2.5;
    norm.fev6_pred = 4.0;
    norm.fev6_lln = 3.25;
    norm.fev1fev6_pred = 80;
    norm.fev1fev6_lln = 76;
    const ValuesTable t = values_table(*s, norm, kSpiroModePcp, context(core::TestType::fvc), true, kTexts);

    EXPECT_EQ(t.at(1, 0), "Fev1");
    EXPECT_EQ(t.at(3, 0), "Fev1/Fev6");
    EXPECT_EQ(t.at(4, 0), "");
    // One decimal padded to the point ("2.5": point at 2, two pairs of blanks); the ratio as a whole number
    // (78: two characters, four blanks). 2.49 is below 2.5, 2.50 is not; 3.2 is below 3.25, 3.3 is not.
    EXPECT_EQ(t.at(1, kPre), "    2.5 *");
    EXPECT_EQ(t.at(1, kPost), "    2.5");
    EXPECT_EQ(t.at(2, kPre), "    3.2 *");
    EXPECT_EQ(t.at(2, kPost), "    3.3");
    EXPECT_EQ(t.at(3, kPre), "    78");
    EXPECT_EQ(t.at(3, kPost), "    76 *");
    // Percentages as whole numbers: 2.49 / 3.0 = 83 %, 3.2 / 4.0 = 80 %; none for the ratio row.
    EXPECT_EQ(t.at(1, kPrePct), "    83");
    EXPECT_EQ(t.at(2, kPrePct), "    80");
    EXPECT_EQ(t.at(3, kPrePct), "");
    // Change: (2.50 - 2.49) / 2.49 = 0.4 % shows as 0; (3.3 - 3.2) / 3.2 = 3.1 % as 3.
    EXPECT_EQ(t.at(1, kChange), "      0");
    EXPECT_EQ(t.at(2, kChange), "      3");
    EXPECT_EQ(t.at(3, kChange), "");
    EXPECT_EQ(t.at(1, 1), "   3.00");
    EXPECT_EQ(t.at(3, 1), " 80.00");

    // An SVC test in PCP mode fills only the headings.
    const ValuesTable svc = values_table(*s, norm, kSpiroModePcp, context(core::TestType::svc), true, kTexts);
    for (int row = 1; row < kValuesRows; ++row) {
        for (int column = 0; column < kValuesColumns; ++column) EXPECT_EQ(svc.at(row, column), "");
    }
    EXPECT_EQ(svc.at(0, 1), "Pred");
}

TEST(ValuesTable, MvvConsultationFillsPreAndPostWithoutChange) {
    auto s = fixture::store_with({Trial{false}, Trial{true}});
    s->test(1).mvv = 100;
    s->test(2).mvv = 120;
    s->best_pre_test = 1;
    s->best_post_test = 2;
    predicted::NormBlock norm;
    norm.mvv_pred = 150;
    const ValuesTable t =
        values_table(*s, norm, kSpiroModeNormal, context(core::TestType::mvv), false, kTexts);
    EXPECT_EQ(t.at(1, 0), "MVV");
    EXPECT_EQ(t.at(1, 1), "150.00");
    EXPECT_EQ(t.at(1, kPre), "100.00");
    EXPECT_EQ(t.at(1, kPrePct), " 66.67");  // 100 / 150
    EXPECT_EQ(t.at(1, kPost), "120.00");
    EXPECT_EQ(t.at(1, kPostPct), " 80.00");  // 120 / 150
    EXPECT_EQ(t.at(1, kChange), "");
    EXPECT_EQ(t.at(1, 7), "100.00");
    EXPECT_EQ(t.at(1, 8), "120.00");
    EXPECT_EQ(t.at(2, 0), "");
}

TEST(ValuesTable, BestTestColumnsOnlyInRecallTestingAndSavingModes) {
    auto s = normal_store();
    for (const std::int32_t mode : {3, 5}) {
        const ValuesTable t = values_table(*s, normal_predictions(), kSpiroModeNormal,
                                           context(core::TestType::fvc, core::WorkMode{mode}), true, kTexts);
        EXPECT_EQ(t.at(1, kPre), "");
        EXPECT_EQ(t.at(1, kPost), "");
        EXPECT_EQ(t.at(1, 7), "   3.50");
    }
    ValuesContext c = context(core::TestType::fvc);
    c.session_calibration_shown = 1;
    EXPECT_EQ(values_table(*s, normal_predictions(), kSpiroModeNormal, c, true, kTexts).calibration_note,
              "(Calibration values have been re-calculated)");
}

TEST(ValuesTable, ShortPatientAfterATallOneShowsNoPredictionsAtAll) {
    core::sett settings;
    core::check_adjust_percentages(settings);  // every percentage 0 becomes 100
    settings.spiro_mode = kSpiroModeNormal;
    predicted::NormBlock norm;
    predicted::gli_block gli;

    auto tall = normal_store();
    tall->reference = "ECCS";
    tall->height_cm = 170;
    tall->sex = 0;
    tall->birth_year = 1980;
    tall->birth_month = 1;
    tall->birth_day = 1;
    tall->test_year = 2020;
    tall->test_month = 1;
    tall->test_day = 1;
    const ValuesTable first = show_numbers(*tall, norm, gli, settings, context(core::TestType::fvc), kTexts);
    ASSERT_NE(first.at(1, 1), "");
    ASSERT_NE(first.at(1, kPrePct), "");

    auto short_patient = normal_store();
    *short_patient = *tall;
    short_patient->height_cm = 60;
    const ValuesTable t =
        show_numbers(*short_patient, norm, gli, settings, context(core::TestType::fvc), kTexts);
    for (int row = 1; row < kValuesRows; ++row) {
        for (const int column : {1, kPrePct, kPostPct})
            EXPECT_EQ(t.at(row, column), "") << row << ',' << column;
    }
    EXPECT_EQ(t.at(1, kPre), "   3.60");

    // An MVV consultation of the short patient: no MVV prediction, no MVV percentages.
    short_patient->test(1).mvv = 100;
    short_patient->test(3).mvv = 120;
    const ValuesTable mvv =
        show_numbers(*short_patient, norm, gli, settings, context(core::TestType::mvv), kTexts);
    EXPECT_EQ(mvv.at(1, 1), "");
    EXPECT_EQ(mvv.at(1, kPrePct), "");
    EXPECT_EQ(mvv.at(1, kPostPct), "");
    EXPECT_EQ(mvv.at(1, kPost), "120.00");
}

}  // namespace
}  // namespace spiro::testing
