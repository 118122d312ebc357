#pragma once
// Readers of a recorded report page for the drawer tests: the texts, lines and frames it holds.
#include <string>
#include <variant>
#include <vector>

#include "report/display_list.h"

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

}  // namespace spiro::test
