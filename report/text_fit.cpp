#include "report/text_fit.h"

#include <algorithm>
#include <array>

#include "report/display_list.h"

namespace spiro::report {

namespace {

// Advance widths in thousandths of an em of the characters 32 to 126: for each the wider of Calibri's
// (Carlito's) and Arial's (Liberation Sans's).
constexpr std::array<std::int16_t, 95> kAdvance = {
    278, 326, 401, 556, 556, 889, 682, 221, 333, 333, 498, 584, 278, 333,  278, 386, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 855, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 307, 386, 307, 498, 556, 333, 556, 556, 500, 556, 556, 305,  556, 556, 229, 239, 500,
    229, 833, 556, 556, 556, 556, 349, 500, 335, 556, 500, 722, 500, 500,  500, 334, 460, 334, 584};
// Any other character (accented letters, symbols of Windows-1252): as wide as the widest capitals.
constexpr std::int16_t kOtherAdvance = 778;

// The height of a text's cell (ascent plus descent) in ems: Calibri's 1.22, the taller of the two.
constexpr double kCellEms = 1.25;

double advance(unsigned char c) {
    return c >= 32 && c <= 126 ? kAdvance[static_cast<std::size_t>(c - 32)] : kOtherAdvance;
}

// Pitch between the lines of the compact layout, in report units a point (320 at 8 points).
constexpr std::int32_t kPitchPerPoint = kInterpretationPitch / kInterpretationPt;

std::int32_t cell_height(std::int32_t size_pt) {
    return static_cast<std::int32_t>(em_units(size_pt) * kCellEms + 0.5);
}

}  // namespace

double estimated_text_width(std::string_view text, double size_pt) {
    double thousandths = 0;
    for (const char c : text) thousandths += advance(static_cast<unsigned char>(c));
    return thousandths / 1000.0 * em_units(size_pt);
}

std::vector<std::string> wrap_text(std::string_view text, double width, double size_pt) {
    std::vector<std::string> lines;
    std::string line;
    const auto fits = [&](std::string_view candidate) {
        return estimated_text_width(candidate, size_pt) <= width;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        // The next word and the blanks before it.
        const std::size_t word_start = text.find_first_not_of(' ', at);
        if (word_start == std::string_view::npos) break;
        const std::size_t word_end = std::min(text.find(' ', word_start), text.size());
        const std::string_view blanks = text.substr(at, word_start - at);
        std::string_view word = text.substr(word_start, word_end - word_start);
        at = word_end;
        if (!line.empty() && fits(line + std::string(blanks) + std::string(word))) {
            line += std::string(blanks) + std::string(word);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than a line is cut where the line is full (at least one character a line).
        while (!fits(word)) {
            std::size_t n = 1;
            while (n < word.size() && fits(word.substr(0, n + 1))) ++n;
            lines.emplace_back(word.substr(0, n));
            word.remove_prefix(n);
        }
        line = std::string(word);
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

InterpretationLayout layout_interpretation(const std::vector<std::string>& lines,
                                           const std::string& bronchodilator_line,
                                           const InterpretationBox& box) {
    const double width = box.right - box.left;
    InterpretationLayout layout;
    // Every line fits: the page's own layout.
    const auto fits_whole = [&](const std::string& text) {
        return estimated_text_width(text, kInterpretationPt) <= width;
    };
    if (std::all_of(lines.begin(), lines.end(), fits_whole) && fits_whole(bronchodilator_line)) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            layout.lines.push_back({box.top + static_cast<std::int32_t>(i) * kInterpretationPitch, lines[i]});
        }
        layout.lines.push_back({kBronchodilatorLineY, bronchodilator_line});
        return layout;
    }
    // Wrapped: the non-empty lines' pieces one after another, at the largest size that fits the box.
    for (std::int32_t size = kInterpretationPt; size >= kSmallestInterpretationPt; --size) {
        std::vector<std::string> pieces;
        for (const std::string& text : lines) {
            if (text.find_first_not_of(' ') == std::string::npos) continue;
            for (std::string& piece : wrap_text(text, width, size)) pieces.push_back(std::move(piece));
        }
        for (std::string& piece : wrap_text(bronchodilator_line, width, size))
            pieces.push_back(std::move(piece));
        const std::int32_t pitch = kPitchPerPoint * size;
        const std::int32_t room = box.bottom - box.top - cell_height(size);
        const std::size_t rows = room < 0 ? 0 : static_cast<std::size_t>(room / pitch) + 1;
        if (pieces.size() > rows && size > kSmallestInterpretationPt) continue;
        layout.size_pt = size;
        for (std::size_t i = 0; i < pieces.size() && i < rows; ++i) {
            layout.lines.push_back({box.top + static_cast<std::int32_t>(i) * pitch, std::move(pieces[i])});
        }
        break;
    }
    return layout;
}

}  // namespace spiro::report
