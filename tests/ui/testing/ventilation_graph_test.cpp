// Ventilation (MVV) tests recorded through the workflow with a simulated spirometer and drawn on the main
// graph as the running program draws them: a test that caught only an inspiration is told so at End, is kept
// by Accept without a rank or a best-test place, and is never marked as chosen, even when a file read back
// names it; a real ventilation test beside it is ranked, shown and marked.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/simulator/spirometer_script.h"
#include "graph_screen.h"
#include "support/window_test.h"
#include "testing/testing_state.h"
#include "ui/testing/main_graph.h"
#include "workstation/consultation_recall.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

using namespace std::chrono_literals;
using std::numbers::pi;

constexpr platform::Rgb kTraceYellow = 0xFFFF00, kTraceBlue = 0x0000FF;

class VentilationGraphTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    GraphScreen screen;
    workstation::WorkflowFixture f{"spiro100", std::chrono::seconds(6), &screen};
    std::unique_ptr<MainGraph> graph = std::make_unique<MainGraph>(f.ws());

    void SetUp() override {
        graph->resize_paint_box(788, 455);
        screen.graph = graph.get();
        graph->main_surface().log_texts(true);
        f.ws().core->store.test_type = core::TestType::mvv;
    }

    // Start, the script, End (pressed once the script has played, or by the test itself after its
    // breathing samples); the texts the summary wrote at (150, 110), its advice line.
    std::vector<std::string> advice_of(const device::simulator::SpirometerScript& script) {
        graph->main_surface().drawn_texts().clear();
        f.sim->record(script);
        std::vector<std::string> advice;
        for (const auto& t : graph->main_surface().drawn_texts())
            if (t.x == 150 && t.y == 110) advice.push_back(t.text);
        return advice;
    }

    bool filled(int x1, int y1, int x2, int y2, platform::Rgb colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (graph->main_surface().pixel(x, y) != colour) return false;
        return true;
    }
    // The expiratory markers of tests 1 and 2 (slots 1 and 3) in the first column (anchor 664): middle rows
    // 45.4 - 15 = 30.4 -> 30 and 45.4 * 3 - 15 = 121.2 -> 121. Yellow 12 x 13 pixels from X + 9, blue 8 x 9
    // pixels from X + 11.
    bool yellow_at(int ym) { return filled(673, ym - 6, 684, ym + 6, kTraceYellow); }
    bool blue_at(int ym) { return filled(675, ym - 4, 682, ym + 4, kTraceBlue); }
    bool marked_at(int ym) { return graph->main_surface().pixel(678, ym) == kTraceYellow || blue_at(ym); }
};

// Two seconds at rest, an inspiration of about 3 L over 2.5 s (a half sine of 3.8 L/s at its peak:
// 3.8 × 2.5 × 2 / π = 3.02 L), a second at rest: nothing is breathed out.
device::simulator::SpirometerScript inspiration_only() {
    device::simulator::SpirometerScript script(335, 512);
    script.rest(2000ms)
        .flow_curve(2500ms, [](double t) { return -3.8 * std::sin(pi * t / 2.5); })
        .rest(1000ms);
    return script;
}

// Two seconds at rest, then panting at 1.5 L a breath, 1.5 breaths a second (a sine of 1.5 × π × 1.5 L/s at
// its peak breathes 1.5 L each way), until the test ends itself after its 5,000 breathing samples.
device::simulator::SpirometerScript panting() {
    device::simulator::SpirometerScript script(335, 512);
    script.rest(2000ms).flow_curve(20000ms,
                                   [](double t) { return 1.5 * pi * 1.5 * std::sin(2 * pi * 1.5 * t); });
    return script;
}

TEST_F(VentilationGraphTest, AnInspirationAloneIsToldSoKeptUnrankedAndNeverMarked) {
    const core::ses& s = f.ws().session;

    EXPECT_EQ(advice_of(inspiration_only()), (std::vector<std::string>{"No expiration - blow out"}));
    EXPECT_EQ(s.test(1).mvv, 0);
    f.flow().accept();
    // Accept keeps the test (no recorded test is lost) but gives it no rank and no best-test place.
    EXPECT_EQ(s.test_count, 1);
    EXPECT_EQ(s.rank1_pre_test, 0);
    EXPECT_EQ(s.best_pre_test, 0);
    EXPECT_FALSE(marked_at(30));

    // A real ventilation test: no advice, ranked first and marked.
    EXPECT_TRUE(advice_of(panting()).empty());
    EXPECT_GT(s.test(2).mvv, 0);
    f.flow().accept();
    EXPECT_EQ(s.test_count, 2);
    EXPECT_EQ(s.rank1_pre_test, 2);
    EXPECT_EQ(s.rank2_pre_test, 0);
    EXPECT_EQ(s.best_pre_test, 2);
    EXPECT_TRUE(yellow_at(121));
    EXPECT_FALSE(marked_at(30));

    // A file that names the inspiration as the operator's choice, read back and drawn as a recall draws it:
    // the choice does not stand, so test 1 carries no blue marker and test 2 stays the best test. The choice
    // of test 2 in the same file stands and is marked blue inside its yellow marker.
    for (const auto& [choice, chosen_marked] : {std::pair{1, false}, std::pair{2, true}}) {
        SCOPED_TRACE(choice);
        core::ses written = f.ws().session;
        written.chosen_pre_test = choice;
        core::StoreState store;
        store.test_type = core::TestType::mvv;
        const std::filesystem::path file = f.folder.path() / "chosen.spi";
        ASSERT_FALSE(
            core::write_consultation_file(f.folder.path(), file, written, store, test::known_inputs()));
        ASSERT_TRUE(workstation::load_consultation(file, f.ws()).ok());
        ASSERT_EQ(s.chosen_pre_test, choice) << "the file's choice is read back";
        graph->show_recalled_tests();
        EXPECT_EQ(s.best_pre_test, 2);
        EXPECT_FALSE(marked_at(30));
        EXPECT_EQ(blue_at(121), chosen_marked);
        EXPECT_EQ(yellow_at(121), !chosen_marked) << "the rank marker, whole where no blue lies inside";
    }
}

}  // namespace
}  // namespace spiro::testing
