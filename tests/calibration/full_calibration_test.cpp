#include "calibration/full_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/refit.h"
#include "calibration/working_set.h"
#include "support/temp_folder.h"
#include "synthetic_strokes.h"

namespace spiro::calibration {
namespace {

using synthetic::kKnownExp;
using synthetic::kKnownIns;

constexpr double kBaseline = 512;

long double polynomial(const std::array<double, kMaxCoefficients>& c, int n, long double x) {
    long double sum = 0, power = 1;
    for (int k = 0; k < n; ++k) sum += c[k] * (power *= x);
    return sum;
}

// Counts of a stroke that reads exactly 3 L at 335 Hz with polynomial `c` of n coefficients: a half-sine
// profile with a peak of 20 + `step`·s counts, long enough to read about 2.9 L, then samples at count 40
// while more than one sample's volume is missing, then one count, found by bisection, that supplies the rest.
// The polynomials used rise over the counts of the profile.
std::vector<double> stroke_reading_3_litres(int s, const std::array<double, kMaxCoefficients>& c, int n,
                                            double step) {
    const double peak = 20.0 + step * s;
    long double mean_flow = 0;
    for (int j = 0; j < 1000; ++j)
        mean_flow += polynomial(c, n, peak * std::sin(std::numbers::pi * j / 1000)) / 1000;
    const int length = static_cast<int>(2.9L * 335 / mean_flow);
    std::vector<double> x;
    long double volume = 0;
    for (int j = 0; j <= length; ++j) {
        x.push_back(peak * std::sin(std::numbers::pi * j / length));
        volume += polynomial(c, n, x.back()) / 335;
    }
    const long double tail = polynomial(c, n, 40) / 335;
    while (3 - volume > tail) x.push_back(40), volume += tail;
    double low = 0, high = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (volume + polynomial(c, n, mid) / 335 < 3 ? low : high) = mid;
    }
    x.push_back(low);
    return x;
}

// A session of ten strokes: per test the expiratory stroke above the baseline, then the inspiratory one
// below.
core::ses session_of_strokes(int n, const std::array<double, kMaxCoefficients>& exp_c,
                             const std::array<double, kMaxCoefficients>& ins_c, double step) {
    core::ses session;
    session.sample_rate = 0;  // calibrated at 335 Hz
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        core::test_record& test = session.test(s);
        test.test_baseline = kBaseline;
        const auto exp = stroke_reading_3_litres(s, exp_c, n, step);
        const auto ins = stroke_reading_3_litres(11 - s, ins_c, n, step);
        test.smoothed.push_back(kBaseline);  // one sample before the stroke that is not part of it
        for (double x : exp) test.smoothed.push_back(kBaseline + x);
        for (double x : ins) test.smoothed.push_back(kBaseline - x);
        test.curve_at(1) = core::curve{};
        test.curve_at(1).start_index = 1;
        test.curve_at(1).end_index = static_cast<std::int32_t>(exp.size());
        test.curve_at(2).start_index = static_cast<std::int32_t>(exp.size() + 1);
        test.curve_at(2).end_index = static_cast<std::int32_t>(exp.size() + ins.size());
        test.curve_count = 2;
        test.best_exp_curve = 1;
        test.best_ins_curve = 2;
        // Whole strokes: each reads 3 L out and in.
        test.curve_at(1).fvc = test.curve_at(2).fivc = 3.0;
    }
    return session;
}

int crlf_line_count(const std::filesystem::path& file) {
    const auto bytes = test::read_file_bytes(file);
    int lines = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
    return lines;
}

void expect_relative(const std::array<double, kMaxCoefficients>& got,
                     const std::array<double, kMaxCoefficients>& want, int n, double tolerance) {
    for (int k = 1; k <= n; ++k) {
        EXPECT_NEAR(got[k - 1], want[k - 1], tolerance * std::fabs(want[k - 1])) << "c" << k << " of " << n;
    }
}

// Tiny strokes whose sums are hand arithmetic. Expiratory counts 1, 2, 3: sums of x^k are 6, 14, 36, 98, 276,
// 794, 2316, 6818. Inspiratory counts 2, 2: sums 4, 8, 16, 32, 64.
TEST(FullCalibration, TakesFeaturesResidualsAndFiguresFromTheStrokes) {
    core::ses session;
    session.sample_rate = 0;
    CalibrationState state;
    state.extended_calibration = kExtendedLayout;
    set_working_coefficients(state, Direction::expiratory, {9, 9, 9, 9, 9, 0.5, 0.25, 0.125});
    set_working_coefficients(state, Direction::inspiratory, {0.5, 0.25, 0, 0, 0, 0, 0, 1});
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        core::test_record& test = session.test(s);
        test.test_baseline = 100;
        test.smoothed = {101, 102, 103, 98, 98};
        test.curve_at(1).start_index = 0;
        test.curve_at(1).end_index = 2;
        test.curve_at(2).start_index = 3;
        test.curve_at(2).end_index = 4;
        test.best_exp_curve = 1;
        test.best_ins_curve = 2;
    }
    take_stroke_features(session, state);

    EXPECT_EQ(session.sample_rate, 335);
    const double exp_sums[] = {6, 14, 36, 98, 276, 794, 2316, 6818};
    const double ins_sums[] = {4, 8, 16, 32, 64, 128, 256, 512};
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        for (int k = 1; k <= 8; ++k) {
            EXPECT_DOUBLE_EQ(state.cal_stroke_exp.feature(k, s), exp_sums[k - 1] / 335);
            EXPECT_DOUBLE_EQ(state.cal_stroke_insp.feature(k, s), ins_sums[k - 1] / 335);
        }
        // Expiratory c1..c5 taken as 1 and c6..c8 as they stand: (430 + 0.5·794 + 0.25·2316 +
        // 0.125·6818)/335.
        EXPECT_DOUBLE_EQ(state.cal_stroke_exp.residual(s), (430 + 397 + 579 + 852.25) / 335 - 3);
        // The working inspiratory set: (0.5·4 + 0.25·8 + 1·512)/335.
        EXPECT_DOUBLE_EQ(state.cal_stroke_insp.residual(s), 516.0 / 335 - 3);
        EXPECT_DOUBLE_EQ(state.cal_diag_integral[s - 1], 6.0 / 335);
        EXPECT_DOUBLE_EQ(state.cal_diag_time_per_litre[s - 1], 2.0 / 335 / 3);
    }
    // The working set itself is left alone by the feature step.
    EXPECT_EQ(state.ecoefa, 9);
}

// Strokes with no curve, a curve running backwards and a curve reaching past the samples read nothing
// outside the samples; in the five-feature layout features 6..8 are 0.
TEST(FullCalibration, StrokesWithoutSamplesAddNothing) {
    core::ses session;
    session.sample_rate = 1000;
    CalibrationState state;
    state.cal_stroke_exp.cells[6].fill(99);
    session.test(1).smoothed = {10, 11, 12};
    session.test(1).curve_at(1) = {1, 2, 1};  // expiratory, start 2, end 1
    session.test(1).best_exp_curve = 1;
    session.test(2).smoothed = {1, 2};
    session.test(2).curve_at(1).start_index = -5;
    session.test(2).curve_at(1).end_index = 1000;
    session.test(2).best_exp_curve = 1;
    session.test(3).best_exp_curve = 7;  // no such curve
    take_stroke_features(session, state);
    EXPECT_EQ(state.cal_stroke_exp.feature(1, 1), 0);
    EXPECT_EQ(state.cal_stroke_exp.feature(1, 2), 3.0 / 1000);  // counts 1 and 2
    EXPECT_EQ(state.cal_stroke_exp.feature(2, 2), 5.0 / 1000);
    EXPECT_EQ(state.cal_stroke_exp.feature(1, 3), 0);
    EXPECT_EQ(state.cal_stroke_exp.feature(7, 2), 0);
    EXPECT_EQ(state.cal_stroke_exp.residual(3), -3);
    EXPECT_EQ(session.sample_rate, 1000);
}

// Ten strokes reading exactly 3 L with known polynomials are fitted back to them, installed in the working
// set and the session calibration sets, and written to calvals2.txt; a refit from that file (15 digits) gives
// them again.
TEST(FullCalibration, FitsStrokesReadingThreeLitresBackToTheirPolynomials) {
    test::TempFolder folder;
    core::ses session = session_of_strokes(5, kKnownExp, kKnownIns, 6);  // peaks of 26..80 counts
    CalibrationState state;
    set_working_set(state, default_calibration);
    state.coef_count = 0;  // taken as 5
    state.ecoeff = 0.5;    // c6..c8 are not touched by a five-coefficient fit

    const CalibrationOutcome outcome = run_full_calibration(session, state, folder.path());
    ASSERT_TRUE(outcome.fitted);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(state.coef_count, 5);
    EXPECT_EQ(state.cal_strokes, 10);
    EXPECT_EQ(session.sample_rate, 335);
    expect_relative(working_coefficients(state, Direction::expiratory), kKnownExp, 5, 1e-9);
    expect_relative(working_coefficients(state, Direction::inspiratory), kKnownIns, 5, 1e-9);
    EXPECT_EQ(state.ecoeff, 0.5);
    EXPECT_EQ(state.cal_session_exp, working_coefficients(state, Direction::expiratory));
    EXPECT_EQ(state.cal_session_insp, working_coefficients(state, Direction::inspiratory));

    EXPECT_EQ(crlf_line_count(folder / "calvals2.txt"), 120);
    std::filesystem::copy_file(folder / "calvals2.txt", folder / "calvals.txt");
    CalibrationState refit;
    ASSERT_FALSE(refit_calibration(folder.path(), 5, refit));
    expect_relative(working_coefficients(refit, Direction::expiratory), kKnownExp, 5, 1e-9);
    expect_relative(working_coefficients(refit, Direction::inspiratory), kKnownIns, 5, 1e-9);
}

// Eight coefficients need counts over a wide range to be told apart: peaks of 56..380 counts, and
// polynomials of positive coefficients, which rise over any range. The stroke volumes are exact, but the
// features are sums of x^8 in doubles (relative error near 1e-16), which the eight-coefficient system
// amplifies to about 2e-9 in c6..c8 (an exact solution of the same features agrees with the fit to 1e-12);
// hence 1e-8 here. Exact features give 1e-9 (least_squares_fit_test).
TEST(FullCalibration, EightCoefficientsInTheExtendedLayout) {
    constexpr std::array<double, kMaxCoefficients> kRisingExp = {0.08,  1e-4,  1e-6,  1e-9,
                                                                 1e-12, 1e-15, 1e-18, 1e-21};
    constexpr std::array<double, kMaxCoefficients> kRisingIns = {0.07,  2e-4,  5e-7,  2e-9,
                                                                 3e-12, 1e-15, 2e-18, 3e-21};
    test::TempFolder folder;
    core::ses session = session_of_strokes(8, kRisingExp, kRisingIns, 36);
    CalibrationState state;
    state.extended_calibration = kExtendedLayout;
    state.coef_count = 8;
    ASSERT_TRUE(run_full_calibration(session, state, folder.path()).fitted);
    expect_relative(working_coefficients(state, Direction::expiratory), kRisingExp, 8, 1e-8);
    expect_relative(working_coefficients(state, Direction::inspiratory), kRisingIns, 8, 1e-8);
    EXPECT_EQ(crlf_line_count(folder / "calvals2.txt"), 180);
}

// A run whose strokes do not determine the coefficients is refused: the message, no coefficient changed,
// no file written.
TEST(FullCalibration, ARefusedFitChangesNothingAndWritesNothing) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "calvals2.txt", {'o', 'l', 'd'});
    core::ses session;  // ten empty strokes, though their volumes read as whole strokes
    session.sample_rate = 335;
    for (int s = 1; s <= kCalibrationStrokes; ++s) {
        core::test_record& test = session.test(s);
        test.curve_count = 2;
        test.best_exp_curve = 1;
        test.best_ins_curve = 2;
        test.curve_at(1).fvc = test.curve_at(2).fivc = 3.0;
    }
    CalibrationState state;
    set_working_set(state, default_calibration);
    state.cal_session_exp.fill(7);
    const CalibrationState before = state;

    const CalibrationOutcome outcome = run_full_calibration(session, state, folder.path());
    EXPECT_FALSE(outcome.fitted);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0], fit_refused_message(5));
    EXPECT_EQ(working_set(state), default_calibration);
    EXPECT_EQ(state.cal_session_exp, before.cal_session_exp);
    EXPECT_EQ(test::read_file_bytes(folder / "calvals2.txt"), (std::vector<unsigned char>{'o', 'l', 'd'}));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// A spirometer that has drifted: the strokes read exactly 3 L with the known polynomials, but the set they
// were recorded with read them otherwise. Each direction is judged against its own median, so the run is
// fitted, and the fit gives the known polynomials back: every stroke then reads 3 L.
TEST(FullCalibration, ADriftedSpirometerIsCalibrated) {
    // Slow strokes read low, fast ones high: expired volumes from stroke 1 (slowest, a peak of 26 counts) to
    // stroke 10 (fastest, 80 counts); the inspirations run from fast to slow, so their volumes the other way.
    // Median of each direction (2.94 + 3.02) / 2 = 2.98 L, limit 0.2 × 2.98 = 0.596 L; the extremes lie
    // 0.38 L and 0.32 L from it.
    const double by_speed[] = {2.60, 2.70, 2.78, 2.86, 2.94, 3.02, 3.10, 3.17, 3.24, 3.30};
    struct Case {
        const char* name;
        std::array<double, kCalibrationStrokes> expired, inspired;
        // The inspiratory set the strokes were recorded with, against the true polynomial (the fit's
        // result does not depend on the set it starts from: a speed-dependent error is left at 1).
        double inspiratory_scale;
    };
    std::array<double, kCalibrationStrokes> slow_to_fast{}, fast_to_slow{};
    for (int s = 0; s < kCalibrationStrokes; ++s) {
        slow_to_fast[static_cast<std::size_t>(s)] = by_speed[s];
        fast_to_slow[static_cast<std::size_t>(s)] = by_speed[kCalibrationStrokes - 1 - s];
    }
    std::array<double, kCalibrationStrokes> three{}, high{};
    three.fill(3.00);
    high.fill(3.35);
    const Case cases[] = {
        // 12 % more in than out: medians 3.00 L and 3.35 L (limits 0.60 L and 0.67 L).
        {"inspiration reads 3.35 L, expiration 3.00 L", three, high, 3.35 / 3.0},
        {"slow strokes read low, fast ones high", slow_to_fast, fast_to_slow, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        core::ses session = session_of_strokes(5, kKnownExp, kKnownIns, 6);
        for (int s = 1; s <= kCalibrationStrokes; ++s) {
            session.test(s).curve_at(1).fvc = c.expired[static_cast<std::size_t>(s - 1)];
            session.test(s).curve_at(2).fivc = c.inspired[static_cast<std::size_t>(s - 1)];
        }
        CalibrationState state;
        std::array<double, kMaxCoefficients> recording_ins = kKnownIns;
        for (double& coefficient : recording_ins) coefficient *= c.inspiratory_scale;
        set_working_coefficients(state, Direction::expiratory, kKnownExp);
        set_working_coefficients(state, Direction::inspiratory, recording_ins);

        const CalibrationOutcome outcome = run_full_calibration(session, state, folder.path());
        ASSERT_TRUE(outcome.fitted);
        EXPECT_TRUE(outcome.partial_strokes.empty());
        EXPECT_TRUE(outcome.messages.empty());
        expect_relative(working_coefficients(state, Direction::expiratory), kKnownExp, 5, 1e-9);
        expect_relative(working_coefficients(state, Direction::inspiratory), kKnownIns, 5, 1e-9);
    }
}

// Strokes cut short refuse the run before the fit, naming them: no coefficient changed, no file written.
// The limit still catches them on a spirometer that reads one direction high.
TEST(FullCalibration, StrokesThatAreNotWholeRefuseTheRunBeforeTheFit) {
    struct Case {
        const char* name;
        double inspired;              // L: what the whole strokes read in (out they read 3.00 L)
        std::vector<int> cut;         // strokes pulled back only half way
        int without_inspiration = 0;  // a stroke with no inspiratory curve
        std::string first_line;
    };
    const Case cases[] = {
        // End pressed with the syringe half way back: 1.50 L in, 1.50 L from the inspired median of 3.00 L
        // (eight strokes of ten), beyond its limit of 0.60 L.
        {"strokes 9 and 10 cut half way", 3.00, {9, 10}, 0,
         "Unable to calibrate: strokes 9 and 10 are not whole strokes of the syringe."},
        // 1.675 L in, 1.675 L from the median of 3.35 L, beyond its limit of 0.67 L.
        {"strokes 9 and 10 cut half way, inspiration reading high", 3.35, {9, 10}, 0,
         "Unable to calibrate: strokes 9 and 10 are not whole strokes of the syringe."},
        // No inspiratory curve: 0 L in.
        {"stroke 4 without inspiration", 3.00, {}, 4,
         "Unable to calibrate: stroke 4 is not a whole stroke of the syringe."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        core::ses session = session_of_strokes(5, kKnownExp, kKnownIns, 6);
        for (int s = 1; s <= kCalibrationStrokes; ++s) session.test(s).curve_at(2).fivc = c.inspired;
        for (int s : c.cut) session.test(s).curve_at(2).fivc = c.inspired / 2;
        if (c.without_inspiration > 0) {
            core::test_record& test = session.test(c.without_inspiration);
            test.best_ins_curve = 0;
            test.curve_count = 1;
        }
        CalibrationState state;
        set_working_set(state, default_calibration);

        const CalibrationOutcome outcome = run_full_calibration(session, state, folder.path());
        EXPECT_FALSE(outcome.fitted);
        const std::vector<int> refused =
            c.without_inspiration > 0 ? std::vector<int>{c.without_inspiration} : c.cut;
        EXPECT_EQ(outcome.partial_strokes, refused);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_EQ(outcome.messages[0].substr(0, outcome.messages[0].find('\r')), c.first_line);
        EXPECT_EQ(working_set(state), default_calibration);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace spiro::calibration
