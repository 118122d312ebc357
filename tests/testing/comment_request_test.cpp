// What the Comment button prepares: the missing-details refusal, the interpretation lines and when they are
// shown, and the manual report's rules.
#include "testing/comment_request.h"

#include <gtest/gtest.h>

#include "core/settings_file.h"
#include "testing/best_test_fixture.h"

namespace spiro::testing {
namespace {

using fixture::Trial;

// A 40-year-old man of 175 cm (ECCS) with a pre and a post test.
std::unique_ptr<core::ses> consultation() {
    // The pre test has an inspiratory segment of 4.4 L, while the post test has none.
    auto s = fixture::store_with({Trial{false, 4.5, 3.5, 9, 4.4, 4.4}, Trial{true, 4.6, 3.6, 9, 4.5, 0}});
    s->reference = "ECCS";
    s->test_year = 2020;
    s->test_month = 6;
    s->test_day = 1;
    s->birth_year = 1980;
    s->birth_month = 1;
    s->birth_day = 1;
    s->height_cm = 175;
    s->weight_kg = 80;
    s->sex = 0;
    // store_with sets only volumes, so the ratios are entered in percent by hand: 3.5 / 4.5 × 100
    // ≈ 77.8 and 3.5 / 4.4 × 100 ≈ 79.5.
    s->test(1).curve_at(1).fev1_fvc = 3.5 / 4.5 * 100;
    s->test(1).curve_at(1).fev1_fev6 = 3.5 / 4.4 * 100;
    s->best_pre_test = 1;
    s->best_pre_ins_test = 1;
    s->best_post_test = 2;
    return s;
}

// Every fixture builds a fresh consultation and fresh state, so looped cases never see each
// other's changes.
struct CommentFixture {
    std::unique_ptr<core::ses> session = consultation();
    core::StoreState store;
    core::sett settings;
    predicted::PredictedState predicted;
    core::UiTexts texts;

    CommentFixture() {
        core::check_adjust_percentages(settings);
        // Recall is only the starting mode; cases that test other modes overwrite it after
        // construction.
        store.work_mode = core::WorkMode::recall;
    }
    // The state is passed by reference, so tests inspect predicted, such as the lines and norm,
    // after the call.
    CommentView run() { return prepare_comment(*session, store, settings, predicted, texts); }
};

TEST(CommentRequest, PatientDetailsMissingComputeNothing) {
    const struct {
        std::uint8_t sex;
        std::int32_t height_cm;
        bool missing;
    } cases[] = {{0, 10, true}, {1, 11, false}, {2, 175, true}, {0, 0, true}};
    for (const auto& c : cases) {
        CommentFixture f;
        f.session->sex = c.sex;
        f.session->height_cm = c.height_cm;
        // The "earlier" line must survive, which proves that a refusal recomputes nothing.
        f.predicted.interp_lines[0] = "earlier";
        const CommentView view = f.run();
        EXPECT_EQ(view.details_missing, c.missing) << int(c.sex) << ' ' << c.height_cm;
        if (c.missing) {
            EXPECT_EQ(f.predicted.interp_lines[0], "earlier");
            EXPECT_FALSE(view.show_lines);
        }
    }
}

TEST(CommentRequest, FvcLinesAreComputedAndShownByModeAndSetting) {
    {
        CommentFixture f;
        const CommentView view = f.run();
        EXPECT_TRUE(view.show_lines);
        EXPECT_GT(f.predicted.norm.fvc_pred, 0);
        // Born 1 January 1980 and tested 1 June 2020, so the age is 40.
        EXPECT_EQ(f.session->age, 40);
        EXPECT_FALSE(f.predicted.interp_lines[0].empty());
        // (4.6 - 4.5) / 4.5 = 2.2 % and 0.1 L: no bronchodilator response.
        bool bronchi_line = false;
        for (const auto& line : f.predicted.interp_lines)
            bronchi_line |= line == f.texts.txt_bronchodilator_response_lt_12;
        EXPECT_TRUE(bronchi_line);
        EXPECT_TRUE(view.refill_memo);
        EXPECT_FALSE(view.memo_editable);
    }
    // Modes 1 and 4 show the lines, but only mode 1 lets the memo be edited. Modes 3 and 5 hide
    // them, and an interpretation setting of 1 hides them even in mode 2.
    const struct {
        std::int32_t work_mode;
        std::int32_t interpretation;
        bool shown;
        bool editable;
    } cases[] = {{1, 0, true, true},
                 {4, 0, true, false},
                 {3, 0, false, false},
                 {5, 0, false, false},
                 {2, 1, false, false}};
    for (const auto& c : cases) {
        CommentFixture f;
        f.store.work_mode = core::WorkMode{c.work_mode};
        f.settings.interpretation = c.interpretation;
        const CommentView view = f.run();
        EXPECT_EQ(view.show_lines, c.shown) << c.work_mode << ' ' << c.interpretation;
        EXPECT_EQ(view.memo_editable, c.editable) << c.work_mode;
    }
}

TEST(CommentRequest, MvvClearsTheLinesAndSvcLeavesTheMemo) {
    CommentFixture mvv;
    mvv.store.test_type = core::TestType::mvv;
    // Every line is preset so that the MVV case can be seen to blank all of them, not just the
    // first.
    mvv.predicted.interp_lines.fill("earlier");
    const CommentView mvv_view = mvv.run();
    EXPECT_FALSE(mvv_view.show_lines);
    for (const auto& line : mvv.predicted.interp_lines) EXPECT_EQ(line, "");
    EXPECT_TRUE(mvv_view.refill_memo);

    CommentFixture svc;
    svc.store.test_type = core::TestType::svc;
    const CommentView svc_view = svc.run();
    EXPECT_FALSE(svc_view.show_lines);
    EXPECT_FALSE(svc_view.refill_memo);

    // No best pre test: nothing is interpreted, the memo rules still hold.
    CommentFixture none;
    none.session->best_pre_test = 0;
    none.predicted.interp_lines[0] = "earlier";
    const CommentView none_view = none.run();
    EXPECT_FALSE(none_view.show_lines);
    EXPECT_EQ(none.predicted.interp_lines[0], "earlier");
    EXPECT_TRUE(none_view.refill_memo);
}

}  // namespace
}  // namespace spiro::testing
