#pragma once
// Readers of a recorded report page for the drawer tests: the texts, lines and frames it holds.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "report/display_list.h"
#include "report/text_fit.h"

namespace spiro::test {

template <typename Op>
std::vector<Op> ops_of(const report::Page& page) {
    std::vector<Op> found;
    for (const auto& op : page.ops) {
        if (const auto* o = std::get_if<Op>(&op)) found.push_back(*o);
    }
    return found;
}

inline std::vector<report::TextOp> texts_of(const report::Page& page) {
    return ops_of<report::TextOp>(page);
}

// The texts drawn at (x, y), in drawing order.
inline std::vector<report::TextOp> texts_at(const report::Page& page, int x, int y) {
    std::vector<report::TextOp> found;
    for (const auto& t : texts_of(page)) {
        if (t.at.x == x && t.at.y == y) found.push_back(t);
    }
    return found;
}

// The one text drawn at (x, y), or "<none>" / "<several>".
inline std::string text_at(const report::Page& page, int x, int y) {
    const auto found = texts_at(page, x, y);
    if (found.empty()) return "<none>";
    if (found.size() > 1) return "<several>";
    return found.front().text;
}

// Where a text lies on the page: from its position as wide as the report's width estimate (the wider of the
// two fonts a report is printed with, a tenth more for bold) and as high as its cell (1.25 em).
inline report::Rect text_box(const report::TextOp& t) {
    const double width = report::estimated_text_width(t.text, t.font.size_pt) * (t.font.bold ? 1.1 : 1.0);
    return {t.at.x, t.at.y, t.at.x + static_cast<int>(width + 0.5),
            t.at.y + static_cast<int>(report::em_units(t.font.size_pt) * 1.25 + 0.5)};
}

// Whether two boxes share some area (boxes that only touch do not).
inline bool overlap(const report::Rect& a, const report::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The box a line passes through (a line across or down is as wide as its pen).
inline report::Rect line_box(const report::LineOp& line) {
    const int half = line.pen.width / 2;
    return {std::min(line.from.x, line.to.x) - half, std::min(line.from.y, line.to.y) - half,
            std::max(line.from.x, line.to.x) + half, std::max(line.from.y, line.to.y) + half};
}

// The one text drawn at (x, y); fails the test when there is none or several.
inline report::TextOp the_text_at(const report::Page& page, int x, int y) {
    const auto found = texts_at(page, x, y);
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " texts at (" << x << ", " << y << ")";
        return {};
    }
    return found.front();
}

}  // namespace spiro::test
