// The quality drawings checked by pixel probes: the trial table on the composite surface (which column, which
// colour, which limit and label texts) and the repeatability panel with its grade line on the main graph.
#include "ui/testing/quality_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "core/consultation_store.h"
#include "main_graph_fixture.h"
#include "report/report_state.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace spiro::testing::quality_panel_test {
namespace {

constexpr std::uint32_t kAqua = 0x00FFFF, kFuchsia = 0xFF00FF, kMaroon = 0x800000, kRed = 0xFF0000,
                        kGreen = 0x008000, kLime = 0x00FF00;

// Pixel rectangles of the trial table on the 800 x 520 composite: rows start at y 35 and step 20 (the table's
// origin is (100, -15), rows at origin y + 50 ...), the pre values at x 655, post at 705, limits at 755.
constexpr int kPreX = 655, kPostX = 705, kLimitX = 755, kLabelX = 560;
int row_y(int row) {
    return 35 + 20 * row;
}

int count(const platform::Surface& s, int x1, int y1, int x2, int y2, std::uint32_t colour) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) n += s.pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

// Small text is drawn smoothed: its strokes are shades of the text colour. Pixels that are clearly red.
int reddish(const platform::Surface& s, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const std::uint32_t p = s.pixel(x, y);
            n += ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40 ? 1 : 0;
        }
    }
    return n;
}

bool same_area(const platform::Surface& a, const platform::Surface& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

class QualityPanelTest : public MainGraphFixture {
  protected:
    void SetUp() override {
        graph->resize_paint_box(788, 455);  // scales 1: window units are pixels
        core::ses& s = ws->session;
        s.sample_rate = 100;
        s.age = 40;
        core::test_record& t = s.test(1);
        // 301 samples rising by 0.1 volume units each.
        for (int k = 0; k <= 300; ++k) t.vol_flow.push_back({k * 0.1, 0.0});
        t.curve_count = 1;
        core::curve& c = t.curve_at(1);
        c.start_index = 0;
        c.end_index = 300;
        c.fet = 7;
        c.exp_time = 8;
        c.bev_percent = 1;
        c.bev = 0.05;
        c.time_to_peak = 0.05;
        c.end_volume_change = 0.01;
        c.end_window = 400;
    }
    core::curve& trial() { return ws->session->test(1).curve_at(1); }
    platform::Surface& vt() { return graph->volume_time_surface(); }
    void draw(std::uint32_t colour) {
        graph->clear_vol_time();
        draw_trial_quality(*ws, vt(), 1, 1, colour);
    }
    // A text drawn as the table draws it, on a copy of the clean background, for comparing areas.
    platform::Surface ref_;
    const platform::Surface& reference(int x, int y, const std::string& text, std::uint32_t colour) {
        platform::Surface& r = ref_;
        r.set_size(800, 520);
        r.copy_rect(0, 0, 800, 520, graph->volume_time_background(), 0, 0);
        r.set_font(ws->report->report_font_name, 0, 16, 400);
        r.set_transparent_text(true);
        r.set_text_colour(colour);
        r.text_out(x, y, text);
        return r;
    }
};

TEST_F(QualityPanelTest, CurveTurnsGreenForTheLastSecond) {
    draw(kAqua);
    // Sample 100: x = 25 + 100 * 40 / 100 * 1.235 = 74.4 -> 74, y = 250 - 10 units * 0.67 * 1.37 = 240.8 ->
    // 241.
    EXPECT_EQ(vt().pixel(74, 241), kAqua);
    // Sample 260 (> 300 - 100): x = 25 + 128.44 -> 153, y = 250 - 26 * 0.9179 = 226.1 -> 226.
    EXPECT_EQ(vt().pixel(153, 226), kGreen);
    // A rate of 0 is drawn as 335 Hz and kept.
    ws->session->sample_rate = 0;
    draw(kAqua);
    EXPECT_EQ(ws->session->sample_rate, 335);
}

TEST_F(QualityPanelTest, ValueColumnFollowsTheTrialColour) {
    struct Case {
        std::uint32_t colour;
        bool pre, post;
    } cases[] = {{kAqua, true, false},
                 {0x0000FF, true, false},
                 {kFuchsia, false, true},
                 {kMaroon, false, true},
                 {kLime, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        draw(c.colour);
        const int y1 = row_y(0), y2 = row_y(6);
        EXPECT_EQ(count(vt(), kPreX, y1, kPostX, y2, c.colour) > 0, c.pre);
        EXPECT_EQ(count(vt(), kPostX, y1, kLimitX, y2, c.colour) > 0, c.post);
        if (!c.pre) {
            EXPECT_TRUE(same_area(vt(), graph->volume_time_background(), kPreX, y1, kPostX, y2));
        }
        if (!c.post) {
            EXPECT_TRUE(same_area(vt(), graph->volume_time_background(), kPostX, y1, kLimitX, y2));
        }
    }
}

TEST_F(QualityPanelTest, FailingValuesAreRedAndLimitsFollowTheAge) {
    // FET 4.0 s: passes at 9 (limit >3.00), fails at 10 (limit >6.00).
    trial().fet = 4.0;
    for (int age : {9, 10}) {
        SCOPED_TRACE(age);
        ws->session->age = age;
        for (std::uint32_t colour : {kAqua, kFuchsia}) {
            draw(colour);
            const int x = colour == kAqua ? kPreX : kPostX;
            EXPECT_EQ(count(vt(), x, row_y(0), x + 50, row_y(1), kRed) > 0, age == 10);
            EXPECT_EQ(count(vt(), x, row_y(0), x + 50, row_y(1), colour) > 0, age == 9);
        }
        const auto& limit = reference(kLimitX, row_y(0), age < 10 ? ">3.00" : ">6.00", kGreen);
        EXPECT_TRUE(same_area(vt(), limit, kLimitX, row_y(0), 800, row_y(1)));
    }

    // Back-extrapolated volume 4.5 units / 30 = 0.15 L is red, 0.1499 passes; time to peak 0.12 s is red.
    struct Case {
        double bev, peak;
        bool bev_red, peak_red;
    } cases[] = {{4.5 / 30, 0.05, true, false}, {0.1499, 0.12, false, true}, {0.1499, 0.1199, false, false}};
    for (const Case& c : cases) {
        trial().bev = c.bev;
        trial().time_to_peak = c.peak;
        draw(kAqua);
        EXPECT_EQ(count(vt(), kPreX, row_y(3), kPostX, row_y(4), kRed) > 0, c.bev_red);
        EXPECT_EQ(count(vt(), kPreX, row_y(4), kPostX, row_y(5), kRed) > 0, c.peak_red);
    }
}

TEST_F(QualityPanelTest, ShortEndWindowMarksTheLabelAndHidesTheDecayValue) {
    ws->session->sample_rate = 335;  // the rate at which 330 samples are the short window
    for (double window : {330.0, 331.0}) {
        SCOPED_TRACE(window);
        trial().end_window = window;
        draw(kAqua);
        const bool short_window = window <= 330;
        // The label's " (<1s)" reaches into the value column in white; the value would be aqua or red.
        EXPECT_EQ(count(vt(), kPreX, row_y(5), kPostX, row_y(6), kAqua) +
                          count(vt(), kPreX, row_y(5), kPostX, row_y(6), kRed) ==
                      0,
                  short_window);
        const auto& label =
            reference(kLabelX, row_y(5), short_window ? "Decay dv/dt (<1s)" : "Decay dv/dt", 0xFFFFFF);
        EXPECT_TRUE(same_area(vt(), label, kLabelX, row_y(5), 645, row_y(6)));
    }
}

// ---- Repeatability panel ----

RepeatabilityRow row(bool post, const char* label, bool red) {
    return {post, label, 0.1, ":  0.10 (<150ml)", red};
}

TEST_F(QualityPanelTest, GradePanelTrianglesRowsAndGradeLine) {
    // Normal mode: four rows, triangles with their apex (374, h - 8) at h = 30, 45, 60, 75.
    SessionGrades normal;
    normal.rows = {row(false, "FVC (2 best)", false), row(false, "Fev1 (2 best)", true),
                   row(true, "FVC (2 best)", false), row(true, "Fev1 (2 best)", false)};
    normal.grade_line = "Good test session  Grade (Pre:B  Post: D)";
    graph->show_grade(normal);
    platform::Surface& m = graph->main_surface();
    EXPECT_EQ(m.pixel(374, 22), kAqua);
    EXPECT_EQ(m.pixel(374, 37), kAqua);
    EXPECT_EQ(m.pixel(374, 52), kFuchsia);
    EXPECT_EQ(m.pixel(374, 67), kFuchsia);
    EXPECT_EQ(m.pixel(372, 30), kAqua);  // base of the first
    // Only the pre FEV1 difference (row at y 35) is red.
    EXPECT_GT(reddish(m, 461, 35, 560, 48), 0);
    EXPECT_EQ(reddish(m, 461, 20, 560, 33), 0);
    EXPECT_EQ(reddish(m, 461, 50, 560, 78), 0);
    // The grade line in lime (dark scheme); its smoothed strokes are lime-ish: green high, red and blue low.
    int lime = 0;
    for (int y = 5; y < 19; ++y) {
        for (int x = 310; x < 590; ++x) {
            const std::uint32_t p = m.pixel(x, y);
            lime += ((p >> 8) & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40 && (p & 0xFF) < 0x40 ? 1 : 0;
        }
    }
    EXPECT_GT(lime, 0);

    // PCP mode: one triangle a phase; no grade line (a single test) and the panel is restored first.
    SessionGrades pcp;
    pcp.rows = {row(false, "Fev1 (2 best)", false), row(true, "Fev1 (2 best)", false)};
    graph->show_grade(pcp);
    EXPECT_EQ(m.pixel(374, 22), kAqua);
    EXPECT_EQ(m.pixel(374, 37), kFuchsia);
    EXPECT_EQ(m.pixel(374, 52), graph->main_background().pixel(374, 52));
    EXPECT_EQ(m.pixel(374, 67), graph->main_background().pixel(374, 67));
    EXPECT_TRUE(same_area(m, graph->main_background(), 310, 5, 590, 19));
}

// Each redraw of the panel replaces the rows drawn before: after three Pre tests and one Post test the Post
// FEV1 row (y 65, its text reaching below y 70 and its triangle's base at y 75) is drawn again with another
// value, and must show that value alone. Drawing B after A gives the picture of B drawn alone.
TEST_F(QualityPanelTest, EveryPanelRowIsDrawnOnceOnAClearedBackground) {
    // At the screen's usual scale and at scale 1.
    for (const auto& [width, height] : {std::pair{788, 455}, std::pair{1024, 592}}) {
        SCOPED_TRACE(width);
        graph->resize_paint_box(width, height);
        const auto panel = [](const char* post_fev1, const char* grade) {
            SessionGrades g;
            g.rows = {row(false, "FVC (2 best)", false),
                      row(false, "Fev1 (2 best)", false),
                      row(true, "FVC (2 best)", false),
                      {true, "Fev1 (2 best)", 3.84, post_fev1, true}};
            g.grade_line = grade;
            return g;
        };
        graph->show_grade(panel(":  0.31 (<150ml)", "  Grade (Pre:D  Post: )"));
        graph->show_grade(panel(":  3.84 (<150ml)", "Good test session  Grade (Pre:A  Post: )"));
        // The same panel drawn once on the clean background.
        platform::Surface alone;
        alone.set_size(graph->main_background().width(), graph->main_background().height());
        alone.copy_rect(0, 0, alone.width(), alone.height(), graph->main_background(), 0, 0);
        const GraphScale scale = graph_scale_for(width, height);
        draw_grade_panel(*ws, alone, graph->main_background(), scale,
                         panel(":  3.84 (<150ml)", "Good test session  Grade (Pre:A  Post: )"));
        const int left = scale.px(300), right = scale.px(600), bottom = scale.py(80);
        EXPECT_TRUE(same_area(graph->main_surface(), alone, left, 0, right, bottom));

        // PCP mode after Normal mode: the two lower rows and their triangles are gone entirely.
        SessionGrades pcp;
        pcp.rows = {row(false, "Fev1 (2 best)", false), row(true, "Fev1 (2 best)", false)};
        graph->show_grade(pcp);
        EXPECT_TRUE(
            same_area(graph->main_surface(), graph->main_background(), left, scale.py(48), right, bottom));
    }
}

}  // namespace
}  // namespace spiro::testing::quality_panel_test
