#pragma once
// The quality drawings: one trial's acceptability table on the volume-time composite surface, and the
// repeatability panel with the grade line on the main graph. The values come from the analysis
// (quality_rows, grade_session); these routines only place and colour them.
#include <cstdint>

#include "testing/grades.h"
#include "testing/graph_geometry.h"
#include "ui/platform/surface.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::testing {

// Colours of the quality drawings, 0xRRGGBB.
inline constexpr std::uint32_t kQualityAqua = 0x00FFFF;
inline constexpr std::uint32_t kQualityBlue = 0x0000FF;
inline constexpr std::uint32_t kQualityFuchsia = 0xFF00FF;
inline constexpr std::uint32_t kQualityMaroon = 0x800000;
inline constexpr std::uint32_t kQualityRed = 0xFF0000;
inline constexpr std::uint32_t kQualityGreen = 0x008000;
inline constexpr std::uint32_t kQualityLime = 0x00FF00;

// Draws trial `curve` of test `test` on `vt` (800 x 520): its volume against time (the last second green),
// the back-extrapolation marks and the six-row table, values in the pre column for an aqua or blue trial,
// the post column for fuchsia or maroon, none for another colour. A session sample rate of 0 becomes 335.
// Does nothing for a test or trial that does not exist or a surface without size.
void draw_trial_quality(workstation::Workstation& ws, platform::Surface& vt, int test, int curve,
                        std::uint32_t colour);

// Draws the repeatability rows, their triangles and (when present) the grade line of `grades` on
// `main_surface` in window units of `scale`, after restoring the panel from `main_background`. Returns
// nothing; the caller shows the rectangles (370, 10) 200 x 70 and (310, 5) 280 x 15.
void draw_grade_panel(const workstation::Workstation& ws, platform::Surface& main_surface,
                      const platform::Surface& main_background, const GraphScale& scale,
                      const SessionGrades& grades);

}  // namespace spiro::testing
