/*
 * Builds a positioned glyph run for printable ASCII text without shaping it, when the checks show
 * the result would match shaping. Results for each character and for each pair of neighbours are
 * kept once found, so each one is shaped only the first time a text holds it. compose returns
 * nothing when the raw font is invalid or any character or pair fails its check, and the caller
 * shapes the text instead.
 */
#include "ui/platform/glyph_composer.h"

#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

namespace spiro::platform {

namespace {

// The glyphs that shaping gives `text` in `font` on one line.
QList<QGlyphRun> shaped(const QString& text, const QFont& font) {
    // A single line with no width limit, so the text never wraps.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

}  // namespace

GlyphComposer::GlyphComposer(const QFont& font)
    : font_(font), raw_(QRawFont::fromFont(font)), pairs_(kCharacters * kCharacters, Check::unknown) {}

const GlyphComposer::Glyph& GlyphComposer::glyph(char c) {
    // The index relies on the caller: compose checks composable before it calls glyph or
    // plain_pair.
    Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirst)];
    if (g.check != Check::unknown) return g;
    const QString text(QChar::fromLatin1(c));
    const QList<QGlyphRun> runs = shaped(text, font_);
    // Glyph index 0 is the font's missing glyph, so a character the font lacks is not plain.
    const QList<quint32> own = raw_.isValid() ? raw_.glyphIndexesForString(text) : QList<quint32>();
    // One glyph of the font itself: a fallback font's glyph carries its font's number in the high bits.
    const bool plain = runs.size() == 1 && runs[0].glyphIndexes().size() == 1 && own.size() == 1 &&
                       own[0] != 0 && runs[0].glyphIndexes()[0] == own[0];
    g.check = plain ? Check::plain : Check::shaped;
    g.index = plain ? own[0] : 0;
    g.advance = QFontMetricsF(font_).horizontalAdvance(text);
    return g;
}

bool GlyphComposer::plain_pair(char first, char second) {
    // kCharacters is 95: the pair "AB" sits at 33 * 95 + 34 = 3169.
    Check& check = pairs_[static_cast<std::size_t>(first - kFirst) * kCharacters +
                          static_cast<std::size_t>(second - kFirst)];
    if (check == Check::unknown) {
        const Glyph& a = glyph(first);
        const Glyph& b = glyph(second);
        const char pair[] = {first, second};
        const QList<QGlyphRun> runs = shaped(QString::fromLatin1(pair, 2), font_);
        // Shaping keeps both glyphs and sets the second one the first's advance on: no kerning, no ligature.
        const bool plain = runs.size() == 1 && runs[0].glyphIndexes() == QList<quint32>{a.index, b.index} &&
                           runs[0].positions()[1].x() - runs[0].positions()[0].x() == a.advance;
        check = plain ? Check::plain : Check::shaped;
    }
    return check == Check::plain;
}

std::optional<QGlyphRun> GlyphComposer::compose(std::string_view text) {
    if (text.empty() || !raw_.isValid()) return std::nullopt;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    qreal x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!composable(c)) return std::nullopt;
        const Glyph& g = glyph(c);
        // Each character is checked with the one before it, so every neighbouring pair in the text
        // is checked.
        if (g.check != Check::plain || (i > 0 && !plain_pair(text[i - 1], c))) return std::nullopt;
        indexes.push_back(g.index);
        positions.push_back(QPointF(x, 0));
        x += g.advance;
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

}  // namespace spiro::platform
