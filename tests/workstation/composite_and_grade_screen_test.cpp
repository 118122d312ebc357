// What the workflow asks of the screen for the volume-time composite and the grade panel: Start shows the
// composite (cleared) only when the setting asks for it, and each Accept hands the session's grades over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings_record.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

struct RecordingScreen : NoScreen {
    void show_volume_time_window() override { calls.push_back("show composite"); }
    void clear_vol_time() override { calls.push_back("clear composite"); }
    void show_grade(const testing::SessionGrades& g) override { grades.push_back(g); }
    std::vector<std::string> calls;
    std::vector<testing::SessionGrades> grades;
};

TEST(CompositeAndGradeScreen, StartShowsTheCompositeOnlyWhenAskedAndAcceptHandsOverTheGrades) {
    for (int show_vt : {0, 1}) {
        SCOPED_TRACE(show_vt);
        RecordingScreen screen;
        WorkflowFixture f("spiro100", std::chrono::seconds(6), &screen);
        f.ws().settings->show_vt = show_vt;
        f.blow(4.0);
        // Start's first composite calls: shown, then cleared; without the setting it is never shown.
        const std::vector<std::string> first_two(
            screen.calls.begin(), screen.calls.begin() + std::min<std::size_t>(2, screen.calls.size()));
        if (show_vt == 1) {
            EXPECT_EQ(first_two, (std::vector<std::string>{"show composite", "clear composite"}));
        } else {
            EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "show composite"), 0);
        }
    }

    // Two accepted tests of 4.0 and 4.05 L: the grade line appears with the second test only, and the
    // letters the panel shows are the ones the session keeps.
    RecordingScreen screen;
    WorkflowFixture f("spiro100", std::chrono::seconds(6), &screen);
    f.blow_and_accept(4.0);
    ASSERT_FALSE(screen.grades.empty());
    EXPECT_FALSE(screen.grades.back().grade_line.has_value());
    EXPECT_FALSE(screen.grades.back().rows.empty());
    f.blow_and_accept(4.05);
    ASSERT_TRUE(screen.grades.back().grade_line.has_value());
    EXPECT_EQ(screen.grades.back().grade_pre, f.ws().testing->grade_pre);
    EXPECT_EQ(screen.grades.back().grade_post, f.ws().testing->grade_post);
}

}  // namespace
}  // namespace spiro::workstation
