// Four tests recorded through the workflow with a simulated spirometer (three Pre, one Post) and drawn on
// the main graph as the running program draws them: the summary after each End, the markers and the values
// table after each Accept, then clicks in the test panel. The picture is written to
// main_graph_four_tests.png in the test's temporary folder, or for review where $SPIRO_TEST_PICTURES says.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <memory>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "graph_screen.h"
#include "support/window_test.h"
#include "testing/best_tests_table.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

constexpr platform::Rgb kYellow = 0xFFFF00, kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000;
constexpr platform::Rgb kPre = 0x00FFFF;  // dark scheme

class FourTestsGraphTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    GraphScreen screen;
    workstation::WorkflowFixture f{"spiro100", std::chrono::seconds(6), &screen};
    std::unique_ptr<MainGraph> graph = std::make_unique<MainGraph>(f.ws());
    platform::ScriptedMessages messages;

    void SetUp() override {
        graph->resize_paint_box(788, 455);
        screen.graph = graph.get();
        graph->main_surface().log_texts(true);
    }
    platform::Rgb at(int x, int y) { return graph->main_surface().pixel(x, y); }
    bool filled(int x1, int y1, int x2, int y2, platform::Rgb colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != colour) return false;
        return true;
    }
    // Texts written while `act` ran.
    std::vector<platform::Surface::DrawnText> texts_of(const std::function<void()>& act) {
        graph->main_surface().drawn_texts().clear();
        act();
        return graph->main_surface().drawn_texts();
    }
    // The differences the summary wrote at x 240 (dFVC at y 80, dFEV1 at y 95).
    static std::vector<platform::Surface::DrawnText> differences(
        const std::vector<platform::Surface::DrawnText>& texts) {
        std::vector<platform::Surface::DrawnText> out;
        for (const auto& t : texts)
            if (t.x == 240) out.push_back(t);
        return out;
    }
    // Pre-coloured pixels of the right graph (x 301..599).
    int right_graph_pixels(platform::Rgb colour) {
        int n = 0;
        for (int y = 0; y < 455; ++y)
            for (int x = 302; x < 599; ++x) n += at(x, y) == colour ? 1 : 0;
        return n;
    }
    // Column anchor and marker middle row of a slot (the panel geometry: 664 or 757; 45.4 * k -+ 15).
    static std::pair<int, int> marker_of(int slot) {
        const int test = (slot + 1) / 2;
        const int k = 2 * ((test - 1) % 5 + 1) - 1;
        const double ym = 45.4 * k + (slot % 2 == 1 ? -15 : 15);
        return {slot <= 10 ? 664 : 757, static_cast<int>(ym + 0.5)};
    }
    bool yellow_marker(int slot) {
        const auto [x, ym] = marker_of(slot);
        return at(x + 9, ym - 6) == kYellow && at(x + 20, ym + 6) == kYellow && at(x + 10, ym) == kYellow;
    }
    bool blue_marker(int slot) {
        const auto [x, ym] = marker_of(slot);
        return filled(x + 11, ym - 4, x + 18, ym + 4, kBlue);
    }
};

TEST_F(FourTestsGraphTest, SummaryMarkersTableAndPanelClicks) {
    const core::ses& s = f.ws().session;
    // Pre tests of 4.0, 4.1 and 4.6 L.
    EXPECT_TRUE(differences(texts_of([&] { f.blow(4.0); })).empty());  // the first test: no differences
    f.flow().accept();
    const auto second = differences(texts_of([&] { f.blow(4.1); }));
    f.flow().accept();
    const auto third = differences(texts_of([&] { f.blow(4.6); }));
    f.flow().accept();
    ASSERT_EQ(s.test_count, 3);
    // Test 2 against test 1: about 0.1 L apart, below 0.2: green. Test 3 against its nearest (test 2):
    // about 0.5 L: red.
    const double d2 =
        s.test(2).curve_at(s.test(2).best_exp_curve).fvc - s.test(1).curve_at(s.test(1).best_exp_curve).fvc;
    ASSERT_LT(std::abs(d2), 0.2);
    ASSERT_GE(second.size(), 1U);
    EXPECT_EQ(second[0].y, 80);
    EXPECT_EQ(second[0].colour, kGreen);
    ASSERT_GE(third.size(), 1U);
    EXPECT_EQ(third[0].colour, kRed);

    // One Post test of 4.8 L: no other Post test, so no difference is written.
    f.flow().pre_post();
    ASSERT_EQ(f.ws().core->store.post_mode, 1);
    EXPECT_TRUE(differences(texts_of([&] { f.blow(4.8); })).empty());
    std::vector<platform::Surface::DrawnText> accepted = texts_of([&] { f.flow().accept(); });
    ASSERT_EQ(s.test_count, 4);
    ASSERT_EQ(s.test(4).post, 1);

    // Yellow markers beside the rank-1 rows: test 3 is the largest Pre test, test 4 the only Post one.
    EXPECT_EQ(s.rank1_pre_test, 3);
    EXPECT_EQ(s.rank1_post_test, 4);
    EXPECT_TRUE(yellow_marker(5));  // test 3's expiration
    EXPECT_TRUE(yellow_marker(7));  // test 4's expiration
    for (std::int32_t ins : {s.rank1_pre_ins_test, s.rank1_post_ins_test}) {
        if (ins > 0) {
            EXPECT_TRUE(yellow_marker(2 * ins));
        }
    }
    EXPECT_FALSE(yellow_marker(1));
    EXPECT_FALSE(blue_marker(1));

    // The values table: the texts of best_tests_table at their rows (labels at 150, Pre values at 195, Post
    // values at 235), and test 4's label in its row (row 4 top: 7 * 45.4 + 32 = 349.8 -> 350).
    const BestTestsTable table = best_tests_table(s, shown_best_tests(s), f.ws().core->store.test_type,
                                                  f.ws().settings->spiro_mode, f.ws().texts);
    ASSERT_FALSE(table.rows.empty());
    const auto written = [&](int x, double y, const std::string& text) {
        return std::any_of(accepted.begin(), accepted.end(), [&](const auto& t) {
            return t.x == x && t.y == static_cast<int>(y + 0.5) && t.text == text;
        });
    };
    for (const BestTestsRow& row : table.rows) {
        SCOPED_TRACE(row.label);
        EXPECT_TRUE(written(row.label == f.ws().texts->txt_fev1_fev6 ? 130 : 150, row.y, row.label));
        if (row.pre) {
            EXPECT_TRUE(written(195, row.y, *row.pre));
        }
        if (row.post) {
            EXPECT_TRUE(written(235, row.y, *row.post));
        }
    }
    EXPECT_TRUE(written(630, 349.8, s.test(4).time_text));

    // Every accepted test is shown in the right graph; hiding test 2's expiration redraws it without that
    // curve, showing it again brings the same picture back.
    ASSERT_EQ(f.ws().core->store.curve_shown[2], 1);
    const int all_shown = right_graph_pixels(kPre);
    graph->mouse_down(640, 110, messages);  // row 3 (91..135): slot 3
    EXPECT_EQ(f.ws().core->store.curve_shown[2], 0);
    EXPECT_LT(right_graph_pixels(kPre), all_shown);
    graph->mouse_down(640, 110, messages);
    EXPECT_EQ(right_graph_pixels(kPre), all_shown);

    // A best click on test 1's expiration (row 1): test 1 becomes the Pre test in force, marked blue; the
    // yellow rank-1 markers stay.
    graph->mouse_down(670, 20, messages);
    EXPECT_EQ(s.chosen_pre_test, 1);
    EXPECT_EQ(s.best_pre_test, 1);
    EXPECT_TRUE(blue_marker(1));
    EXPECT_TRUE(yellow_marker(5));
    EXPECT_TRUE(yellow_marker(7));

    const auto picture = test::picture_file(f.folder, "main_graph_four_tests.png");
    EXPECT_TRUE(graph->main_surface().save_png(picture.string()));

    // With the composite window shown a click redraws it: the best Pre test (aqua) and the best Post test
    // (fuchsia); while a fifth (Post) test awaits Accept, that test alone in the Post colour.
    f.ws().testing->vt_window_shown = 1;
    const auto composite_pixels = [&](platform::Rgb colour) {
        const platform::Surface& vt = graph->volume_time_surface();
        int n = 0;
        for (int y = 0; y < vt.height(); ++y)
            for (int x = 0; x < vt.width(); ++x)
                n +=
                    vt.pixel(x, y) == colour && graph->volume_time_background().pixel(x, y) != colour ? 1 : 0;
        return n;
    };
    graph->mouse_down(640, 110, messages);
    EXPECT_GT(composite_pixels(kPre), 0);
    EXPECT_GT(composite_pixels(0xFF00FF), 0);
    f.blow(4.7);
    ASSERT_EQ(f.ws().testing->awaiting_accept, 1);
    graph->mouse_down(640, 110, messages);
    EXPECT_EQ(composite_pixels(kPre), 0);
    EXPECT_GT(composite_pixels(0xFF00FF), 0);
}

}  // namespace
}  // namespace spiro::testing
