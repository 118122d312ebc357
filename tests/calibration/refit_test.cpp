#include "calibration/refit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/working_set.h"
#include "support/temp_folder.h"
#include "synthetic_strokes.h"

namespace spiro::calibration {
namespace {

using synthetic::kKnownExp;
using synthetic::kKnownIns;

void write_calvals(const test::TempFolder& folder, const StrokeFeatureTable& exp,
                   const StrokeFeatureTable& ins, int layout) {
    const std::string text = calvals_text(exp, ins, layout);
    test::write_file_bytes(folder / "calvals.txt", {text.begin(), text.end()});
}

// A state as after start-up: the reference set is the built-in one, the working set something else.
CalibrationState started_state() {
    CalibrationState state;
    set_working_set(state, default_calibration);
    copy_working_to_reference(state);
    set_working_coefficients(state, Direction::expiratory, {1, 2, 3, 4, 5, 6, 7, 8});
    set_working_coefficients(state, Direction::inspiratory, {-1, -2, -3, -4, -5, -6, -7, -8});
    state.cal_session_exp = {9, 9, 9, 9, 9, 9, 9, 9};
    state.cal_session_insp = {9, 9, 9, 9, 9, 9, 9, 9};
    return state;
}

// "C1" in the five-feature layout: c1 fitted, c2..c5 become 0 in both directions, c6..c8 and the layout stay.
TEST(Refit, OneCoefficientZeroesTheRestOfTheFive) {
    test::TempFolder folder;
    write_calvals(folder, synthetic::features_reading_3_litres(kKnownExp, 1),
                  synthetic::features_reading_3_litres(kKnownIns, 1), 0);
    CalibrationState state = started_state();
    ASSERT_FALSE(refit_calibration(folder.path(), 1, state));
    EXPECT_EQ(state.extended_calibration, 0);
    EXPECT_EQ(state.coef_count, 1);
    EXPECT_EQ(state.cal_strokes, 10);
    EXPECT_NEAR(state.ecoefa, kKnownExp[0], 1e-9 * kKnownExp[0]);
    EXPECT_NEAR(state.icoefa, kKnownIns[0], 1e-9 * kKnownIns[0]);
    EXPECT_EQ(working_coefficients(state, Direction::expiratory),
              (std::array<double, 8>{state.ecoefa, 0, 0, 0, 0, 6, 7, 8}));
    EXPECT_EQ(working_coefficients(state, Direction::inspiratory),
              (std::array<double, 8>{state.icoefa, 0, 0, 0, 0, -6, -7, -8}));
    // The session calibration sets take c1..c5.
    EXPECT_EQ(state.cal_session_exp, (std::array<double, 8>{state.ecoefa, 0, 0, 0, 0, 9, 9, 9}));
    EXPECT_EQ(state.cal_session_insp, (std::array<double, 8>{state.icoefa, 0, 0, 0, 0, 9, 9, 9}));
    // A refit writes nothing.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// "C7" switches to the eight-feature layout and sets c1..c7; c8 stays. A later "C5" reads the 180-line
// layout.
TEST(Refit, SevenCoefficientsSwitchToTheExtendedLayout) {
    test::TempFolder folder;
    write_calvals(folder, synthetic::features_reading_3_litres(kKnownExp, 7),
                  synthetic::features_reading_3_litres(kKnownIns, 7), kExtendedLayout);
    CalibrationState state = started_state();
    ASSERT_FALSE(refit_calibration(folder.path(), 7, state));
    EXPECT_EQ(state.extended_calibration, kExtendedLayout);
    const auto exp = working_coefficients(state, Direction::expiratory);
    const auto ins = working_coefficients(state, Direction::inspiratory);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_NEAR(exp[k - 1], kKnownExp[k - 1], 1e-9 * std::fabs(kKnownExp[k - 1])) << k;
        EXPECT_NEAR(ins[k - 1], kKnownIns[k - 1], 1e-9 * std::fabs(kKnownIns[k - 1])) << k;
    }
    EXPECT_EQ(exp[7], 8);
    EXPECT_EQ(ins[7], -8);
    EXPECT_EQ(state.cal_session_exp[6], exp[6]);
    EXPECT_EQ(state.cal_session_exp[7], 9);

    write_calvals(folder, synthetic::features_reading_3_litres(kKnownExp, 5),
                  synthetic::features_reading_3_litres(kKnownIns, 5), kExtendedLayout);
    ASSERT_FALSE(refit_calibration(folder.path(), 5, state));
    EXPECT_EQ(state.extended_calibration, kExtendedLayout);
    EXPECT_NEAR(state.ecoefe, kKnownExp[4], 1e-9 * std::fabs(kKnownExp[4]));
}

// A missing or short calvals.txt, or strokes that do not determine the coefficients, end the refit with the
// message and leave the working set and the session calibration sets as they were.
TEST(Refit, FailuresLeaveTheWorkingSetAsItWas) {
    const StrokeFeatureTable singular;  // every feature 0
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string message;
    } cases[] = {
        {"missing file", std::nullopt, "File not found"},
        {"short file", std::string("1\r\n2\r\n"), "Read beyond end of file"},
        {"singular strokes", calvals_text(singular, singular, 0), fit_refused_message(5)},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        if (c.file) test::write_file_bytes(folder / "calvals.txt", {c.file->begin(), c.file->end()});
        CalibrationState state = started_state();
        const CalibrationState before = state;
        EXPECT_EQ(refit_calibration(folder.path(), 5, state), c.message) << c.what;
        EXPECT_EQ(working_coefficients(state, Direction::expiratory),
                  working_coefficients(before, Direction::expiratory))
            << c.what;
        EXPECT_EQ(working_coefficients(state, Direction::inspiratory),
                  working_coefficients(before, Direction::inspiratory))
            << c.what;
        EXPECT_EQ(state.cal_session_exp, before.cal_session_exp) << c.what;
    }
}

}  // namespace
}  // namespace spiro::calibration
