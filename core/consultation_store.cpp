/*
 * Implements the store's helpers: growing a test's arrays on demand, bounds-checked trial access,
 * age and BMI derivation, and the three clear operations. Each clear first runs common_reset,
 * which zeroes the counters, repeatability values, c1..c5 of both session sets, the leading series
 * entries and trial segments of every test, and the best-test fields. Each clear then resets its
 * own extras. Vectors are only ever grown here, never shrunk, so a clear keeps their memory and
 * zeroes entries in place.
 */
#include "core/consultation_store.h"

#include <algorithm>
#include <stdexcept>

#include "core/age_on.h"

namespace spiro::core {

namespace {

template <typename T>
void grow_to_index(std::vector<T>& values, std::int64_t last_index) {
    // Grows only when last_index is not yet a valid index: size 5 with last_index 7 gives size 8,
    // while a smaller index leaves the vector untouched.
    if (static_cast<std::int64_t>(values.size()) <= last_index)
        values.resize(static_cast<std::size_t>(last_index) + 1);
}

template <typename T>
void zero_first_entries(std::vector<T>& values, std::size_t count) {
    // The count is clamped to the size, so a vector shorter than 10,001 entries is zeroed whole
    // without running past its end.
    std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(count, values.size())),
              T{});
}

// The reset that all three clear operations share. `curves_to_clear` is how many leading trial records of
// each test get their segment fields zeroed (100, or 500 for clear_session).
void common_reset(ses& session, StoreState& state, int curves_to_clear) {
    session.test_count = 0;
    session.next_test = 1;
    state.curve_shown.fill(0);

    for (double* rep :
         {&session.rep_fvc_pre_max, &session.rep_fvc_pre_second, &session.rep_fvc_post_max,
          &session.rep_fvc_post_second, &session.rep_pef_pre_max, &session.rep_pef_pre_second,
          &session.rep_pef_post_max, &session.rep_pef_post_second, &session.rep_fev6_pre_max,
          &session.rep_fev6_pre_second, &session.rep_fev6_post_max, &session.rep_fev6_post_second,
          &session.rep_fev1_pre_max, &session.rep_fev1_pre_second, &session.rep_fev1_post_max,
          &session.rep_fev1_post_second}) {
        *rep = 0;
    }

    // Only c1..c5 are zeroed; entries 5..7 and the session_exp_coef/session_ins_coef block are
    // left as they are.
    std::fill(session.exp_coef.begin(), session.exp_coef.begin() + 5, 0.0);
    std::fill(session.ins_coef.begin(), session.ins_coef.begin() + 5, 0.0);

    // Entries 0..10,000 of every series are zeroed; the rest is never read beyond n_samples.
    constexpr std::size_t kZeroedEntries = 10001;
    for (int t = 1; t <= kMaxTests; ++t) {
        test_record& test = session.test(t);
        test.test_baseline = 0;
        test.n_samples = 0;
        zero_first_entries(test.samples, kZeroedEntries);
        zero_first_entries(test.accel1, kZeroedEntries);
        zero_first_entries(test.accel2, kZeroedEntries);
        zero_first_entries(test.accel3, kZeroedEntries);
        zero_first_entries(test.smoothed, kZeroedEntries);
        zero_first_entries(test.vol_flow, kZeroedEntries);
        test.post = 0;
        // curves[0] is unused, so size minus one is the highest held record; an empty vector gives
        // -1 and the loop is skipped. The clear never grows curves: with 30 held and 100
        // requested, records 1..29 are zeroed.
        const int last = std::min<int>(curves_to_clear, static_cast<int>(test.curves.size()) - 1);
        // Only the segment positions, peak and fvc are zeroed; the other measured values in each
        // record stay.
        for (int k = 1; k <= last; ++k) {
            curve& c = test.curves[static_cast<std::size_t>(k)];
            c.expiratory = 0;
            c.start_index = 0;
            c.end_index = 0;
            c.segment_mark = 0;
            c.zero_index = 0;
            c.peak = 0;
            c.peak_index = 0;
            c.fvc = 0;
        }
        test.curve_count = 0;
        test.best_exp_curve = 0;
        test.best_ins_curve = 0;
    }

    for (std::int32_t* member : best_test_fields(session)) *member = 0;
}

}  // namespace

bool test_record::ensure_sample_index(std::int64_t last_index) {
    // The range is checked before any growth, so a refused index changes nothing. The three arrays
    // grow together, so an index valid in samples is also valid in smoothed and vol_flow.
    if (last_index < 0 || last_index > kMaxSamples) return false;
    grow_to_index(samples, last_index);
    grow_to_index(smoothed, last_index);
    grow_to_index(vol_flow, last_index);
    return true;
}

bool test_record::ensure_channel_index(std::int64_t last_index) {
    if (last_index < 0 || last_index > kMaxSamples) return false;
    grow_to_index(accel1, last_index);
    grow_to_index(accel2, last_index);
    grow_to_index(accel3, last_index);
    return true;
}

curve& test_record::curve_at(std::int32_t k) {
    // Growing to k creates records 1..k, new ones zeroed; a returned reference is invalidated by
    // any later growth of curves.
    if (k < 1 || k > kMaxCurves) throw std::out_of_range("trial record " + std::to_string(k));
    grow_to_index(curves, k);
    return curves[static_cast<std::size_t>(k)];
}

const curve& test_record::curve_at(std::int32_t k) const {
    // The const form cannot grow, so an in-range k beyond the held records returns a shared zeroed
    // record instead.
    static const curve kEmpty{};
    if (k < 1 || k > kMaxCurves) throw std::out_of_range("trial record " + std::to_string(k));
    return k < static_cast<std::int32_t>(curves.size()) ? curves[static_cast<std::size_t>(k)] : kEmpty;
}

std::int32_t age_at_test_date(const ses& session) {
    return age_on(session.birth_year, session.birth_month, session.birth_day, session.test_year,
                  session.test_month, session.test_day);
}

void derive_age_and_bmi(ses& session) {
    session.age = age_at_test_date(session);
    // BMI is kg over metres squared: 60 kg and 170 cm give 60 / 2.89 ≈ 20.8. A non-positive height
    // or weight leaves bmi at its previous value.
    if (session.weight_kg > 0 && session.height_cm > 0) {
        const double metres = session.height_cm / 100.0;
        session.bmi = session.weight_kg / (metres * metres);
    }
}

void clear_tests(ses& session, StoreState& state) {
    common_reset(session, state, 100);
    // Only this clear zeroes mvv; the other two keep each test's value.
    for (int t = 1; t <= kMaxTests; ++t) session.test(t).mvv = 0;
}

void clear_session(ses& session, StoreState& state, const PatientDefaults& defaults) {
    // Zeroes up to 500 trial records per test, where the other two clears zero 100.
    common_reset(session, state, 500);
    for (std::string* text :
         {&session.patient_id, &session.last_name, &session.first_name, &session.device_serial,
          &session.telephone, &session.spare_text3, &session.personnel_number, &session.medical_number,
          &session.practice_phone, &session.doctor}) {
        text->clear();
    }
    // Texts not in the list above, such as occupation, illness, medication and operator_name, keep
    // their values.
    session.birth_day = 15;
    session.birth_month = 6;
    session.birth_year = 1966;
    session.sex_text = "Male";
    session.sex = 0;
    session.reference = "ECCS";
    session.second_reference = "ECCS";
    session.smoking_text = defaults.smoking_text;
    session.smoking = 0;
    session.ethnicity_text = defaults.ethnicity_text;
    session.ethnicity = 0;
    session.position = 0;
    session.height_cm = 170;
    session.weight_kg = 60;
    session.smoking_years = 0;
    session.quit_years = 0;
    state.test_type = TestType::fvc;
}

void clear_tests_and_serial(ses& session, StoreState& state) {
    common_reset(session, state, 100);
    session.device_serial.clear();
}

std::array<std::int32_t*, 28> best_test_fields(ses& s) {
    // Listed in the four-member order of the ses groups; common_reset zeroes all 28 through this
    // list.
    return {&s.best_post_test,    &s.best_pre_test,    &s.best_post_ins_test,    &s.best_pre_ins_test,
            &s.second_post_test,  &s.second_pre_test,  &s.second_post_ins_test,  &s.second_pre_ins_test,
            &s.third_post_test,   &s.third_pre_test,   &s.third_post_ins_test,   &s.third_pre_ins_test,
            &s.rank1_post_test,   &s.rank1_pre_test,   &s.rank1_post_ins_test,   &s.rank1_pre_ins_test,
            &s.rank2_post_test,   &s.rank2_pre_test,   &s.rank2_post_ins_test,   &s.rank2_pre_ins_test,
            &s.rank3_post_test,   &s.rank3_pre_test,   &s.rank3_post_ins_test,   &s.rank3_pre_ins_test,
            &s.chosen_post_test,  &s.chosen_pre_test,  &s.chosen_post_ins_test,  &s.chosen_pre_ins_test};
}

}  // namespace spiro::core
