// The test panel's arrows and best-test markers drawn on the main graph, checked by pixel probes at the
// design size (788 x 455 pixels, one pixel per window unit). Expected rectangles come from the panel's
// geometry: column anchor 664 (tests 1-5) or 757 (tests 6-10), row middle 45.4 * (2q - 1).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "main_graph_fixture.h"
#include "testing/best_test_fixture.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace spiro::testing::manoeuvre_panel_drawing_test {
namespace {

constexpr platform::Rgb kYellow = 0xFFFF00, kBlue = 0x0000FF;

class TestPanelDrawingTest : public MainGraphFixture {
  protected:
    void SetUp() override { graph->resize_paint_box(788, 455); }
};

TEST_F(TestPanelDrawingTest, MarkersStandAtTheirPixelRectangles) {
    struct Case {
        int slot;
        int anchor;  // X
        int ym;      // marker centre row
    };
    // Slot 1: test 1, q 1, 45.4 - 15 = 30.4 -> 30.  Slot 8: test 4, q 4, 45.4 * 7 + 15 = 332.8 -> 333.
    // Slot 13: test 7, q 2, 45.4 * 3 - 15 = 121.2 -> 121, second column.  Slot 20: test 10, q 5,
    // 45.4 * 9 + 15 = 423.6 -> 424.
    const Case cases[] = {{1, 664, 30}, {8, 664, 333}, {13, 757, 121}, {20, 757, 424}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        graph->mark_best_test(c.slot);
        graph->mark_chosen_best_test(c.slot);
        // Yellow: columns X + 9 .. X + 20, rows Ym - 6 .. Ym + 6, with the blue 8 x 9 block inside.
        EXPECT_EQ(at(c.anchor + 9, c.ym - 6), kYellow);
        EXPECT_EQ(at(c.anchor + 20, c.ym + 6), kYellow);
        EXPECT_EQ(at(c.anchor + 10, c.ym), kYellow);
        EXPECT_TRUE(filled(c.anchor + 11, c.ym - 4, c.anchor + 18, c.ym + 4, kBlue));
        EXPECT_EQ(at(c.anchor + 19, c.ym + 4), kYellow);
        // Nothing beyond the yellow edges.
        EXPECT_NE(at(c.anchor + 8, c.ym), kYellow);
        EXPECT_NE(at(c.anchor + 21, c.ym), kYellow);
        EXPECT_NE(at(c.anchor + 15, c.ym - 7), kYellow);
        EXPECT_NE(at(c.anchor + 15, c.ym + 7), kYellow);
    }
}

TEST_F(TestPanelDrawingTest, RefreshErasesOldMarkersEvenWithOnlyPostTests) {
    graph->mark_best_test(1);
    graph->mark_chosen_best_test(2);  // slot 2: 45.4 + 15 = 60.4 -> 60
    // Only Post tests stored now, each with an expiration: test 2 ranks first (slot 3, Ym 45.4 * 3 - 15 =
    // 121.2 -> 121), the user chose test 3's inspiration (slot 6, Ym 45.4 * 5 + 15 = 242).
    core::ses& s = ws->session;
    s = *fixture::store_with({{true, 4.0, 3.0}, {true, 4.2, 3.2}, {true, 4.1, 3.1, 8, 4.1, 4.0}});
    s.rank1_post_test = 2;
    s.chosen_post_ins_test = 3;
    graph->refresh_best_markers(best_test_markers(s));
    EXPECT_TRUE(clean(673, 24, 684, 36));
    EXPECT_TRUE(clean(673, 54, 684, 66));
    EXPECT_TRUE(filled(673, 115, 684, 127, kYellow));
    EXPECT_TRUE(filled(675, 238, 682, 246, kBlue));
    EXPECT_NE(at(674, 242), kYellow);  // a blue marker alone has no yellow frame
}

TEST_F(TestPanelDrawingTest, ArrowsFollowTheShownFlagsAndThePostPicture) {
    ws->session->test(2).post = 1;
    ws->core->store.curve_shown[0] = 1;   // slot 1: test 1 (Pre), arrow top 28.4 -> 28 at x 664 - 20
    ws->core->store.curve_shown[3] = 1;   // slot 4: test 2 (Post), 45.4 * 3 + 13 = 149.2 -> 149
    ws->core->store.curve_shown[10] = 1;  // slot 11: test 6, second column, x 757 - 20, row 28
    graph->update_showed_graphs();
    const platform::Surface& pre = graph->arrow_pre();
    const platform::Surface& post = graph->arrow_post();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(at(644 + x, 28 + y), pre.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(at(644 + x, 149 + y), post.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(at(737 + x, 28 + y), pre.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(clean(644, 58, 663, 67));  // slot 2 not shown

    // Flag 0 restores the background: no arrow pixel remains.
    ws->core->store.curve_shown = {};
    graph->update_showed_graphs();
    EXPECT_TRUE(clean(644, 28, 663, 47));
    EXPECT_TRUE(clean(644, 149, 663, 168));
    EXPECT_TRUE(clean(737, 28, 756, 47));
}

}  // namespace
}  // namespace spiro::testing::manoeuvre_panel_drawing_test

namespace spiro::testing::manoeuvre_panel_drawing_test {
namespace {

class PreBestSummaryTest : public TestPanelDrawingTest {
  protected:
    // A stored Pre test whose best expiratory curve has the FVC and FEV1 given (a long, acceptable blow).
    void store(int number, double fvc, double fev1) {
        core::test_record& t = ws->session->test(number);
        t.curves.assign(2, core::curve{});
        t.curve_count = 1;
        t.best_exp_curve = 1;
        core::curve& c = t.curves[1];
        c.fvc = fvc;
        c.fev1 = fev1;
        c.fev6 = fvc;
        c.start_index = 0;
        c.end_index = 1000;
        c.fet = 8;
        ws->session->test_count = number;
    }
    // The texts written at (x, y) in pixels (one pixel per window unit here).
    std::vector<platform::Surface::DrawnText> at_point(int x, int y) {
        std::vector<platform::Surface::DrawnText> found;
        for (const auto& t : graph->main_surface().drawn_texts())
            if (t.x == x && t.y == y) found.push_back(t);
        return found;
    }
};

TEST_F(PreBestSummaryTest, FirstTestShowsValuesAndAdviceButNoDifferences) {
    ws->settings->spiro_mode = 101;
    ws->core->store.test_type = core::TestType::fvc;
    store(1, 4.0, 3.2);
    graph->main_surface().log_texts(true);
    graph->display_pre_best(1);
    ASSERT_EQ(at_point(150, 80).size(), 1u);
    EXPECT_EQ(at_point(150, 80)[0].text, "FVC:");
    EXPECT_EQ(at_point(150, 80)[0].colour, 0x00FF00u);  // dark scheme label green
    EXPECT_EQ(at_point(150, 95)[0].text, "Fev1:");
    EXPECT_EQ(at_point(180, 80)[0].text, "    4.00");
    EXPECT_EQ(at_point(180, 95)[0].text, "    3.20");
    EXPECT_EQ(at_point(150, 110)[0].text, "Acceptable Test");
    EXPECT_TRUE(at_point(240, 80).empty());
    EXPECT_TRUE(at_point(240, 95).empty());
    EXPECT_NE(at(234, 82), 0x00FF00u);  // no delta sign
}

TEST_F(PreBestSummaryTest, DifferencesAreGreenBelowTwoTenthsOfALitreAndRedAbove) {
    ws->settings->spiro_mode = 101;
    ws->core->store.test_type = core::TestType::fvc;
    struct Case {
        double fvc2, fev1_2;
        const char* dfvc;
        platform::Rgb fvc_colour;
        const char* dfev1;
        platform::Rgb fev1_colour;
    };
    // The values are padded to line up their decimal points (4 blanks before 0.15, 2 before -0.25).
    // Test 1: FVC 4.00, FEV1 3.20.  4.15 - 4.00 = 0.15 (green), 3.45 - 3.20 = 0.25 (red);
    // 3.75 - 4.00 = -0.25 (red, sign kept), 3.10 - 3.20 = -0.10 (green).
    const Case cases[] = {{4.15, 3.45, "    0.15", 0x00FF00, "    0.25", 0xFF0000},
                          {3.75, 3.10, "  -0.25", 0xFF0000, "  -0.10", 0x00FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fvc2);
        store(1, 4.0, 3.2);
        store(2, c.fvc2, c.fev1_2);
        graph->main_surface().drawn_texts().clear();
        graph->main_surface().log_texts(true);
        graph->display_pre_best(2);
        const auto dfvc = at_point(240, 80), dfev1 = at_point(240, 95);
        ASSERT_EQ(dfvc.size(), 1u);
        ASSERT_EQ(dfev1.size(), 1u);
        EXPECT_EQ(dfvc[0].text, c.dfvc);
        EXPECT_EQ(dfvc[0].colour, c.fvc_colour);
        EXPECT_EQ(dfev1[0].text, c.dfev1);
        EXPECT_EQ(dfev1[0].colour, c.fev1_colour);
        // The delta signs' apexes and base corners.
        for (const auto& [x, y] : {std::pair{234, 82}, {230, 90}, {238, 90}, {234, 97}, {238, 105}})
            EXPECT_EQ(at(x, y), 0x00FF00u) << x << "," << y;
        graph->clear_left_graph();
    }
}

TEST_F(PreBestSummaryTest, Fev6ModeLeavesOutTheFvcLines) {
    ws->settings->spiro_mode = 100;
    ws->core->store.test_type = core::TestType::fvc;
    store(1, 4.0, 3.2);
    store(2, 4.1, 3.3);
    graph->main_surface().log_texts(true);
    graph->display_pre_best(2);
    EXPECT_TRUE(at_point(150, 80).empty());
    EXPECT_TRUE(at_point(240, 80).empty());
    EXPECT_EQ(at_point(240, 95)[0].text, "    0.10");  // 3.30 - 3.20
}

TEST_F(PreBestSummaryTest, SlowAndVentilationTestsShowTheirValueBesideTheLabel) {
    struct Case {
        core::TestType type;
        const char* label;
        const char* value;
    };
    // The SVC test's vital capacity is its best expiration's FVC (4.00); the MVV test's value is the test's
    // MVV as End's analysis left it: 13.62 L/min, two decimals with 2 blanks before a two-digit whole part.
    const Case cases[] = {{core::TestType::svc, "SVC:", "    4.00"},
                          {core::TestType::mvv, "MVV:", "  13.62"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ws->core->store.test_type = c.type;
        store(1, 4.0, 3.2);
        ws->session->test(1).mvv = 13.62;
        graph->main_surface().drawn_texts().clear();
        graph->main_surface().log_texts(true);
        graph->display_pre_best(1);
        ASSERT_EQ(at_point(150, 80).size(), 1u);
        EXPECT_EQ(at_point(150, 80)[0].text, c.label);
        ASSERT_EQ(at_point(180, 80).size(), 1u);
        EXPECT_EQ(at_point(180, 80)[0].text, c.value);
        EXPECT_TRUE(at_point(150, 110).empty());  // advice only for a forced test
        graph->clear_left_graph();
    }
}

}  // namespace
}  // namespace spiro::testing::manoeuvre_panel_drawing_test

namespace spiro::testing::manoeuvre_panel_drawing_test {
namespace {

TEST_F(PreBestSummaryTest, BestTestsTableInFev6Mode) {
    ws->settings->spiro_mode = 100;
    ws->core->store.test_type = core::TestType::fvc;
    store(1, 4.0, 3.2);
    store(2, 4.1, 3.5);
    ws->session->test(1).curves[1].fev1_fev6 = 80;
    ws->session->test(2).curves[1].fev1_fev6 = 85.37;  // rounds to 85
    ws->session->test(2).post = 1;
    graph->main_surface().log_texts(true);
    graph->show_best_tests(BestTests{.post = 2, .pre = 1, .post_ins = 0, .pre_ins = 1});
    const auto text_at = [&](int x, int y) {
        const auto found = at_point(x, y);
        return found.size() == 1 ? found[0].text : std::string("<none>");
    };
    // Labels at x 150 (Fev1/Fev6 at 130), rows 20, 35, 50; pre values at 195, post values at 235; one
    // decimal for Fev1 and Fev6 (4 blanks before a one-digit whole part), Fev1/Fev6 as a whole number
    // (4 blanks before two characters).
    EXPECT_EQ(text_at(150, 20), "Fev1");
    EXPECT_EQ(text_at(150, 35), "Fev6");
    EXPECT_EQ(text_at(130, 50), "Fev1/Fev6");
    EXPECT_EQ(text_at(195, 20), "    3.2");
    EXPECT_EQ(text_at(195, 35), "    4.0");
    EXPECT_EQ(text_at(195, 50), "    80");
    EXPECT_EQ(text_at(235, 20), "    3.5");
    EXPECT_EQ(text_at(235, 50), "    85");
    EXPECT_EQ(text_at(204, 6), "(1-1)");
    EXPECT_EQ(at_point(195, 20)[0].colour, 0x00FFFFu);  // Pre, dark scheme
    EXPECT_EQ(at_point(235, 20)[0].colour, 0xFF00FFu);  // Post
}

TEST_F(PreBestSummaryTest, BestTestsTableLeavesOutAMissingPreColumn) {
    ws->settings->spiro_mode = 101;
    ws->core->store.test_type = core::TestType::fvc;
    store(1, 4.0, 3.2);
    ws->session->test(1).post = 1;
    graph->main_surface().log_texts(true);
    graph->show_best_tests(BestTests{.post = 1, .pre = 0, .post_ins = 0, .pre_ins = 0});
    for (const auto& t : graph->main_surface().drawn_texts()) EXPECT_NE(t.x, 195) << t.text;
    EXPECT_EQ(at_point(235, 20)[0].text, "    4.00");  // FVC of the post test
}

}  // namespace
}  // namespace spiro::testing::manoeuvre_panel_drawing_test
