// The main graph under the mouse: the read-out, pointer shape and hint of each area, the panel click's hit
// areas and rows and what a click changes in the store, and the colour of the expiration time.
// Unless said otherwise the graph has its design size (788 x 455 pixels, one pixel per window unit).
#include <gtest/gtest.h>

#include "best_test_fixture.h"
#include "testing/graph_mouse.h"
#include "testing/graph_readouts.h"
#include "testing/testing_state.h"

namespace spiro::testing {
namespace {

const GraphScale kDesign{1.0, 1.0};

TEST(PointerReadout, FlowVolumeShapeAndHintByArea) {
    core::UiTexts texts;
    struct Case {
        int x, y, work_mode;
        double flow, volume;
        bool values;
        PointerShape shape;
        std::string hint;
    };
    const Case cases[] = {
        // On the zero-flow line (243): flow 0.  15 units above or below: 15 / 15 = 1 L/s, without sign.
        {31, 243, 1, 0.0, 1.0, true, PointerShape::cross, ""},   // left graph: (31 - 1) / 30 = 1 L
        {330, 228, 1, 1.0, 1.0, true, PointerShape::cross, ""},  // right graph: (330 - 300) / 30 = 1 L
        {330, 258, 1, 1.0, 1.0, true, PointerShape::cross, ""},
        // The panel: arrow, its hint, no values.
        {700, 100, 1, 143.0 / 15, 0.0, false, PointerShape::arrow, kToggleBestTestsHint},
        // The all-tests arrow (571..594, 221..239) beside the right graph.
        {580, 230, 1, 13.0 / 15, 280.0 / 30, true, PointerShape::arrow, "Toggle all tests across"},
        // The work-mode header strip (151..300, 439..465) by work mode; mode 2 has no hint.
        {200, 450, 1, 207.0 / 15, 199.0 / 30, true, PointerShape::cross, "Patient mode"},
        {200, 450, 3, 207.0 / 15, 199.0 / 30, true, PointerShape::cross,
         "Calibration mode (Ten 3litre syringe strokes)"},
        {200, 450, 5, 207.0 / 15, 199.0 / 30, true, PointerShape::cross, kQuickCalibrationHint},
        {200, 450, 2, 207.0 / 15, 199.0 / 30, true, PointerShape::cross, ""},
        {560, 450, 1, 207.0 / 15, 260.0 / 30, true, PointerShape::cross, "Co-ordinates of Flow and Volume"},
        {580, 10, 1, 233.0 / 15, 280.0 / 30, true, PointerShape::cross, "Select_all"},
        {0, 243, 1, 0.0, 0.0, true, PointerShape::cross, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " mode " << c.work_mode);
        const PointerReadout r = pointer_readout(c.x, c.y, kDesign, core::WorkMode{c.work_mode}, texts);
        EXPECT_NEAR(r.flow, c.flow, 1e-12);
        EXPECT_NEAR(r.volume, c.volume, 1e-12);
        EXPECT_EQ(r.show_values, c.values);
        EXPECT_EQ(r.shape, c.shape);
        EXPECT_EQ(r.hint, c.hint);
    }
}

TEST(PointerReadout, ScaledGraphUsesTheUnscaledUnits) {
    core::UiTexts texts;
    const GraphScale twice{2.0, 2.0};  // 1576 x 910 pixels
    // Zero line at 243 * 2 = 486; 30 pixels above: |Trunc(486 - 456)| / 15 / 2 = 1 L/s.
    EXPECT_NEAR(pointer_readout(400, 486, twice, core::WorkMode::testing, texts).flow, 0.0, 1e-12);
    EXPECT_NEAR(pointer_readout(400, 456, twice, core::WorkMode::testing, texts).flow, 1.0, 1e-12);
    // Right graph from 300 * 2 = 600: (660 - 600) / 30 / 2 = 1 L.
    EXPECT_NEAR(pointer_readout(660, 456, twice, core::WorkMode::testing, texts).volume, 1.0, 1e-12);
    // The panel starts beyond 600 * 2 = 1200 pixels.
    EXPECT_TRUE(pointer_readout(1200, 100, twice, core::WorkMode::testing, texts).show_values);
    EXPECT_FALSE(pointer_readout(1203, 100, twice, core::WorkMode::testing, texts).show_values);
}

// A click in the panel of a store of `tests` Pre tests (test 2 Post when asked), as the program applies it.
struct Click {
    std::unique_ptr<core::ses> s;
    core::StoreState store;
    TestingState testing;
    std::int32_t debug_level = 0;
    PanelClickOutcome outcome;

    Click(int tests, bool second_post, int x, int y) {
        s = fixture::store_with({});
        for (int t = 1; t <= tests; ++t) {
            s->test(t).curve_count = 1;  // a blow of 3 L: a test that can be chosen as best
            s->test(t).best_exp_curve = 1;
            s->test(t).curve_at(1).fvc = 3.0;
            s->test(t).post = t == 2 && second_post ? 1 : 0;
        }
        s->test_count = tests;
        outcome = apply_panel_click(panel_hit(x, y, kDesign), *s, store, testing, debug_level);
    }
    int shown() const {
        int n = 0;
        for (auto flag : store.curve_shown) n += flag;
        return n;
    }
};

TEST(PanelClick, HitAreasRowsAndEffects) {
    // Rows are bands of 45.4 units: row 1 is 1..44, row 8 (the lower half of test 4's row) 318..363.
    {
        SCOPED_TRACE("show click, test 1 expiration: slot 1");
        Click c(5, false, 640, 20);
        EXPECT_TRUE(c.outcome.redraw);
        EXPECT_FALSE(c.outcome.best);
        EXPECT_EQ(c.outcome.test, 1);
        EXPECT_EQ(c.store.curve_shown[0], 1);
        EXPECT_EQ(c.shown(), 1);
    }
    {
        SCOPED_TRACE("show click in the second column, row 4: test 7's inspiration, slot 14");
        Click c(7, false, 720, 150);
        EXPECT_EQ(c.outcome.test, 7);
        EXPECT_EQ(c.store.curve_shown[13], 1);
    }
    {
        SCOPED_TRACE("best click on the lower half of test 4's row (Pre)");
        Click c(5, false, 670, 340);
        EXPECT_TRUE(c.outcome.best);
        EXPECT_EQ(c.s->chosen_pre_ins_test, 4);
        EXPECT_EQ(c.s->chosen_pre_test, 0);
        EXPECT_EQ(c.shown(), 0);  // a best click shows nothing
    }
    {
        SCOPED_TRACE("best click on the upper half of test 2's row (Post)");
        Click c(3, true, 680, 100);
        EXPECT_EQ(c.s->chosen_post_test, 2);
        EXPECT_EQ(c.s->chosen_pre_test, 0);
    }
    {
        SCOPED_TRACE("best click right of 755: second column, row 1 is test 6");
        Click c(6, false, 770, 20);
        EXPECT_EQ(c.s->chosen_pre_test, 6);
    }
    {
        SCOPED_TRACE("a row of a test not stored changes nothing");
        Click c(3, false, 670, 200);  // row 5: test 3 ... row 7 (y 273..317) would be test 4
        EXPECT_TRUE(c.outcome.redraw);
        Click beyond(3, false, 670, 300);
        EXPECT_FALSE(beyond.outcome.redraw);
        EXPECT_EQ(beyond.s->chosen_pre_test, 0);
    }
    {
        // FVC 0.2 L (6 store units of 1/30 L) is an expiration; 0.19 L is none and is never chosen as best.
        SCOPED_TRACE("best clicks on a test without an expiration choose nothing");
        for (const auto& [fvc, chosen] : {std::pair{6.0 / 30, 4}, {0.19, 0}}) {
            // Test 4's row: its upper half (273..317) the expiration, its lower half the inspiration.
            for (const auto& [y, expiratory] : {std::pair{300, true}, {340, false}}) {
                SCOPED_TRACE(::testing::Message()
                             << fvc << (expiratory ? " expiratory row" : " inspiratory"));
                Click c(5, false, 60, 200);  // five blows, nothing clicked yet
                c.s->test(4).curve_at(1).fvc = fvc;
                c.outcome =
                    apply_panel_click(panel_hit(670, y, kDesign), *c.s, c.store, c.testing, c.debug_level);
                EXPECT_EQ(c.outcome.best, chosen > 0);
                EXPECT_EQ(expiratory ? c.s->chosen_pre_test : c.s->chosen_pre_ins_test, chosen);
            }
        }
    }
    {
        SCOPED_TRACE("no test stored: a click in the panel changes nothing");
        for (const auto& [x, y] : {std::pair{640, 20}, {670, 340}, {770, 20}, {720, 150}}) {
            Click c(0, false, x, y);
            EXPECT_FALSE(c.outcome.redraw);
            EXPECT_EQ(c.shown(), 0);
        }
    }
    {
        SCOPED_TRACE("left of 50 units: the diagnostic level goes up by one");
        Click c(2, false, 10, 200);
        EXPECT_EQ(c.debug_level, 1);
        EXPECT_FALSE(c.outcome.redraw);
        Click right_of_it(2, false, 60, 200);
        EXPECT_EQ(right_of_it.debug_level, 0);
    }
}

TEST(PanelClick, AllTestsArrowTogglesTheStoredSlots) {
    // The arrow at (580, 230) lies in row 6 (227..272), which belongs to test 3.
    Click five(5, false, 580, 230);
    EXPECT_EQ(five.testing.show_all_tests, 1);
    EXPECT_EQ(five.shown(), 10);
    EXPECT_TRUE(five.outcome.redraw);  // test 3 is stored: the right graph is drawn again
    EXPECT_EQ(five.outcome.test, 3);

    Click two(2, false, 580, 230);
    EXPECT_EQ(two.shown(), 4);         // the flags of the two tests change
    EXPECT_FALSE(two.outcome.redraw);  // but the row's test 3 is not stored: nothing is redrawn

    // A second press turns them off again.
    two.outcome =
        apply_panel_click(panel_hit(580, 230, kDesign), *two.s, two.store, two.testing, two.debug_level);
    EXPECT_EQ(two.testing.show_all_tests, 0);
    EXPECT_EQ(two.shown(), 0);
}

TEST(PanelClick, PredictedAreaExcludesItsBounds) {
    EXPECT_TRUE(in_predicted_click_area(182, 4, kDesign));
    EXPECT_TRUE(in_predicted_click_area(210, 17, kDesign));
    EXPECT_FALSE(in_predicted_click_area(181, 10, kDesign));
    EXPECT_FALSE(in_predicted_click_area(200, 18, kDesign));
}

TEST(ExpirationTime, ColourOnBothSidesOfThreeAndSixSeconds) {
    struct Case {
        std::int32_t samples, rate;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {1004, 335, kShortExpirationColour},   // 2.997 s
        {1005, 335, kMediumExpirationColour},  // 1005 / 335 = 3 s
        {2999, 1000, kShortExpirationColour},  {3000, 1000, kMediumExpirationColour},
        {2009, 335, kMediumExpirationColour},  // 5.997 s
        {2010, 335, kLongExpirationColour},    // 2010 / 335 = 6 s
        {5999, 1000, kMediumExpirationColour}, {6000, 1000, kLongExpirationColour},
        {1005, 0, kMediumExpirationColour},  // a rate of 0 counts as 335 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.samples << " at " << c.rate);
        EXPECT_EQ(expiration_time_colour(test_times(c.samples, 0, 0, c.rate).expiration), c.colour);
    }
    const TestTimes t = test_times(670, 335, 2010, 335);
    EXPECT_DOUBLE_EQ(t.expiration, 2.0);
    EXPECT_DOUBLE_EQ(t.inspiration, 1.0);
    EXPECT_DOUBLE_EQ(t.total, 6.0);
}

}  // namespace
}  // namespace spiro::testing
