#pragma once
// Texts that must stay inside a box of the report page: a width estimate of a one-line text and the word
// wrapping built on it. The page is composed without a font engine, so the width is estimated from the
// advance widths of the two fonts a report is printed with (Calibri, whose metrics Carlito shares, and
// Arial, whose metrics Liberation Sans shares), taking the wider of the two for each character: a line
// that the estimate lets through fits in either font.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::report {

// The estimated width in report units of `text` (Windows-1252) in a regular font of `size_pt` points.
double estimated_text_width(std::string_view text, double size_pt);

// `text` broken into lines no wider than `width` report units at `size_pt` points: at blanks, and inside a
// word only where the word alone is wider than a line. Blanks at a break are dropped. An empty text gives
// one empty line.
std::vector<std::string> wrap_text(std::string_view text, double width, double size_pt);

// The interpretation box of the FVC page: the five interpretation lines and the bronchodilator line, each
// wrapped inside the box's width; the box keeps its size, so when the wrapped lines do not fit at the
// page's font size a smaller size is taken (down to kSmallestInterpretationPt).
struct InterpretationBox {
    std::int32_t left = 0, right = 0;  // report units: where the lines start, the box's inner right edge
    std::int32_t top = 0;              // top of the first line
    std::int32_t bottom = 0;           // the lowest a line's cell may reach
};
struct PlacedLine {
    std::int32_t y = 0;
    std::string text;
};
struct InterpretationLayout {
    std::int32_t size_pt = 8;
    std::vector<PlacedLine> lines;
};

inline constexpr std::int32_t kInterpretationPt = 8;
inline constexpr std::int32_t kSmallestInterpretationPt = 5;
inline constexpr std::int32_t kInterpretationPitch = 320;    // report units between lines at 8 points
inline constexpr std::int32_t kBronchodilatorLineY = 21300;  // where the bronchodilator line stands
inline constexpr std::int32_t kInterpretationTop = 19825;    // the first interpretation line

// Lines that all fit keep the page's layout: line i at top + 320 i (an empty line keeps its place) and the
// bronchodilator line at 21300, all at 8 points. Otherwise the non-empty lines' wrapped pieces follow one
// another from the top at a pitch of 40 units a point, at the largest size whose pieces fit above
// `box.bottom`; at the smallest size the pieces that do not fit are left out.
InterpretationLayout layout_interpretation(const std::vector<std::string>& lines,
                                           const std::string& bronchodilator_line,
                                           const InterpretationBox& box);

}  // namespace spiro::report
