#include "testing/best_tests.h"

#include <array>

#include "testing/best_segment.h"
#include "testing/trial_parameters.h"

namespace spiro::testing {

namespace {

// Three ranked places (value, test), filled by insertion with >=, so that a later test with an equal value
// goes before the earlier one.
class ThreePlaces {
  public:
    void offer(double value, std::int32_t test) {
        if (value >= places_[0].value) {
            places_[2] = places_[1];
            places_[1] = places_[0];
            places_[0] = {value, test};
        } else if (value >= places_[1].value) {
            places_[2] = places_[1];
            places_[1] = {value, test};
        } else if (value >= places_[2].value) {
            places_[2] = {value, test};
        }
    }
    std::int32_t test(int place) const { return places_[static_cast<std::size_t>(place)].test; }

  private:
    struct Place {
        double value = 0;
        std::int32_t test = 0;
    };
    std::array<Place, 3> places_{};
};

struct GroupRanking {
    ThreePlaces pre, post;
    void offer(std::uint8_t group, double value, std::int32_t test) {
        if (group == kPreTest) pre.offer(value, test);
        if (group == kPostTest) post.offer(value, test);
    }
};

}  // namespace

void recalculate_tests(core::ses& session, ExtrapolationMode mode) {
    for (int t = 1; t <= stored_test_count(session); ++t) {
        const core::test_record& test = session.test(t);
        if (test.best_exp_curve > 0) find_values(session, t, test.best_exp_curve);
        if (test.best_ins_curve > 0) find_values(session, t, test.best_ins_curve);
        if (test.best_exp_curve > 0) back_extrapolate(session, t, test.best_exp_curve, mode);
        find_mvv(session, t);
    }
    rank_tests(session);
}

void rank_tests(core::ses& s) {
    GroupRanking by_fvc_fev1, by_fivc;
    for (int t = 1; t <= stored_test_count(s); ++t) {
        const core::test_record& test = s.test(t);
        // A test in which the patient did not breathe out takes no place in either ranking, so that it never
        // becomes a best test with values of zero beside real ones, nor the only best test of a group: an
        // inspiration alone does not give the consultation its FIVC. A test without an inspiratory segment
        // takes no place in the FIVC ranking.
        if (!has_expiration(test)) continue;
        const core::curve expiratory = best_expiratory_segment(test);
        by_fvc_fev1.offer(test.post, expiratory.fvc + expiratory.fev1, t);
        if (has_best_inspiratory_segment(test))
            by_fivc.offer(test.post, best_inspiratory_segment(test).fivc, t);
    }
    s.rank1_pre_test = by_fvc_fev1.pre.test(0);
    s.rank2_pre_test = by_fvc_fev1.pre.test(1);
    s.rank3_pre_test = by_fvc_fev1.pre.test(2);
    s.rank1_post_test = by_fvc_fev1.post.test(0);
    s.rank2_post_test = by_fvc_fev1.post.test(1);
    s.rank3_post_test = by_fvc_fev1.post.test(2);
    s.rank1_pre_ins_test = by_fivc.pre.test(0);
    s.rank2_pre_ins_test = by_fivc.pre.test(1);
    s.rank3_pre_ins_test = by_fivc.pre.test(2);
    s.rank1_post_ins_test = by_fivc.post.test(0);
    s.rank2_post_ins_test = by_fivc.post.test(1);
    s.rank3_post_ins_test = by_fivc.post.test(2);
}

BestTests rank1_tests(const core::ses& s) {
    return {s.rank1_post_test, s.rank1_pre_test, s.rank1_post_ins_test, s.rank1_pre_ins_test};
}

BestTests chosen_tests(const core::ses& s) {
    return {s.chosen_post_test, s.chosen_pre_test, s.chosen_post_ins_test, s.chosen_pre_ins_test};
}

bool choice_stands(const core::ses& s, std::int32_t choice) {
    return choice > 0 && choice <= stored_test_count(s) && has_expiration(s.test(choice));
}

BestTests shown_best_tests(const core::ses& s) {
    const BestTests rank1 = rank1_tests(s);
    const BestTests chosen = chosen_tests(s);
    // A choice read from a file that names a test without an expiration does not stand: the rank does.
    const auto pick = [&s](std::int32_t choice, std::int32_t rank) {
        return choice_stands(s, choice) ? choice : rank;
    };
    return {pick(chosen.post, rank1.post), pick(chosen.pre, rank1.pre), pick(chosen.post_ins, rank1.post_ins),
            pick(chosen.pre_ins, rank1.pre_ins)};
}

BestTests best_tests_in_force(const core::ses& s) {
    return {s.best_post_test, s.best_pre_test, s.best_post_ins_test, s.best_pre_ins_test};
}

void fill_best_tests(core::ses& s) {
    const BestTests best = shown_best_tests(s);
    s.best_post_test = best.post;
    s.best_pre_test = best.pre;
    s.best_post_ins_test = best.post_ins;
    s.best_pre_ins_test = best.pre_ins;
}

void fill_choices_in_force(core::ses& s) {
    s.second_post_test = s.rank2_post_test;
    s.second_pre_test = s.rank2_pre_test;
    s.second_post_ins_test = s.rank2_post_ins_test;
    s.second_pre_ins_test = s.rank2_pre_ins_test;
    s.third_post_test = s.rank3_post_test;
    s.third_pre_test = s.rank3_pre_test;
    s.third_post_ins_test = s.rank3_post_ins_test;
    s.third_pre_ins_test = s.rank3_pre_ins_test;
    fill_best_tests(s);
}

}  // namespace spiro::testing
