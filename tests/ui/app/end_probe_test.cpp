// The End probe writes one line per End whether the main graph was painted from inside End's drawing (a frame
// paints at once) or after End returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "app/end_probe.h"
#include "ui/platform/surface_view.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

int probe_lines(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find("End probe: test 3,"); at != std::string::npos;
         at = text.find("End probe: test 3,", at + 1))
        ++count;
    return count;
}

TEST(EndProbe, WritesOneLinePerEndWhetherTheGraphWasPaintedInsideEndOrAfterIt) {
    ::setenv(kEndProbeVariable, "1", 1);
    const struct {
        const char* name;
        bool paint_inside_end;
        int lines_when_end_returns;  // after drawn()
    } cases[] = {
        {"painted inside End", true, 1},
        {"painted after End", false, 0},
    };
    for (const auto& c : cases) {
        workstation::Workstation ws;
        platform::SurfaceView paint_box;
        paint_box.resize(40, 30);
        paint_box.show();
        QApplication::processEvents();  // shown and painted once before End
        EndProbe probe(ws, paint_box);
        ASSERT_TRUE(probe.on());

        ::testing::internal::CaptureStderr();
        probe.begin(3);
        if (c.paint_inside_end) paint_box.repaint();
        probe.drawn();
        const int at_return = probe_lines(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(at_return, c.lines_when_end_returns) << c.name;

        // The next paint completes the line of an End that painted nothing itself, and adds none otherwise.
        ::testing::internal::CaptureStderr();
        paint_box.repaint();
        const int after_paint = probe_lines(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(at_return + after_paint, 1) << c.name;
    }
    ::unsetenv(kEndProbeVariable);
}

}  // namespace
}  // namespace spiro::app
