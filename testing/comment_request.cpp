/*
 * Prepares the interpretation comment. It derives age and BMI and stops with details_missing when
 * sex or height cannot be used. Otherwise it computes predicted values and interpretation lines
 * for the best pre test into predicted.interp_lines, adds the bronchodilator lines when a best
 * post test exists, and returns only display flags in the view.
 */
#include "testing/comment_request.h"

#include "predicted/interpretation.h"
#include "testing/predicted_values.h"

namespace spiro::testing {

namespace {

constexpr std::int32_t kInterpretationOn = 0;
// A height at or below this (cm) counts as not entered.
constexpr std::int32_t kMinimumHeightCm = 10;

// A test number outside 1..10 gives segment 0 without touching the store.
std::int32_t best_exp_curve(const core::ses& session, std::int32_t t) {
    return t >= 1 && t <= core::kMaxTests ? session.test(t).best_exp_curve : 0;
}

std::int32_t best_ins_curve(const core::ses& session, std::int32_t t) {
    return t >= 1 && t <= core::kMaxTests ? session.test(t).best_ins_curve : 0;
}

}  // namespace

CommentView prepare_comment(core::ses& session, const core::StoreState& store, const core::sett& settings,
                            predicted::PredictedState& predicted, const core::UiTexts& texts) {
    CommentView view;
    core::derive_age_and_bmi(session);
    // A sex code above 1 or a height of 10 cm or less returns early, leaving every other flag at
    // its default. Age and BMI have already been derived by then.
    if (session.sex > 1 || session.height_cm <= kMinimumHeightCm) {
        view.details_missing = true;
        return view;
    }
    const std::int32_t pre = session.best_pre_test;
    const std::int32_t post = session.best_post_test;
    // Without a valid best pre test nothing is predicted or interpreted and show_lines stays
    // false, but the memo flags below are still set.
    if (pre > 0 && pre <= core::kMaxTests) {
        predict_consultation(
            {predicted.norm, session, store.test_type, adjust_percentages(settings), &predicted.gli});
        predicted::InterpretationSettings interpretation_settings;
        interpretation_settings.interpretation_under18 = settings.interpretation_under18;
        interpretation_settings.test_type = store.test_type;
        predicted::interpretation(predicted.interp_lines, predicted.norm, session, pre,
                                  best_exp_curve(session, pre), best_ins_curve(session, pre),
                                  interpretation_settings, texts);
        if (post > 0 && post <= core::kMaxTests) {
            // The bronchodilator comparison gets the pre test's best expiratory segment alongside
            // the post test's.
            predicted::bronchi(predicted.interp_lines, session, pre, best_exp_curve(session, pre),
                               best_exp_curve(session, post), post, texts);
        }
        const bool mode_shows = core::shows_best_tests(store.work_mode);
        // Lines are shown only for FVC tests, in work modes that show best tests, with the
        // interpretation setting at 0.
        view.show_lines = mode_shows && store.test_type == core::TestType::fvc &&
                          settings.interpretation == kInterpretationOn;
        // For MVV the lines are computed and then blanked: each string is emptied while the line
        // count stays.
        if (store.test_type == core::TestType::mvv) {
            for (std::string& line : predicted.interp_lines) line.clear();
        }
    }
    // The memo is refilled for every test type except SVC, and it can be edited only in testing
    // mode.
    view.refill_memo = store.test_type != core::TestType::svc;
    view.memo_editable = store.work_mode == core::WorkMode::testing;
    return view;
}

}  // namespace spiro::testing
