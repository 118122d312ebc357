#pragma once
// Draws a one-line text of printable ASCII characters as the glyphs of its characters, each placed by the
// advances of those before it, without shaping it: where the font gives every character a glyph of its own
// (no fallback font) and no pair of neighbours is kerned or substituted, shaping would place the same glyphs
// at the same points. A text written once (a running test's times, a read-out's number) then costs no
// shaping, which is most of what writing it costs.
//
// Each character and each pair of neighbours is checked once, by shaping it, when a text first has it; a
// text with a character or pair that shaping treats otherwise is left to the shaper.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace spiro::platform {

class GlyphComposer {
  public:
    explicit GlyphComposer(const QFont& font);

    // The glyphs of `text`, placed from its baseline's left end, or none when the text needs shaping.
    std::optional<QGlyphRun> compose(std::string_view text);

  private:
    static constexpr char kFirst = ' ', kLast = '~';
    static constexpr std::size_t kCharacters = kLast - kFirst + 1;
    enum class Check : std::uint8_t { unknown, plain, shaped };
    struct Glyph {
        Check check = Check::unknown;
        quint32 index = 0;
        qreal advance = 0;
    };
    static bool composable(char c) { return c >= kFirst && c <= kLast; }
    const Glyph& glyph(char c);
    bool plain_pair(char first, char second);

    QFont font_;
    QRawFont raw_;
    std::array<Glyph, kCharacters> glyphs_{};
    std::vector<Check> pairs_;  // kCharacters x kCharacters, by first then second character
};

}  // namespace spiro::platform
