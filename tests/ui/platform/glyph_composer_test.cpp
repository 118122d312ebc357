// The glyph composer takes a text's glyphs from its characters only where shaping would place them alike:
// digits and signs of the graphs' font, not a kerned pair, not a character outside printable ASCII.
#include "ui/platform/glyph_composer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include "support/own_qt_application.h"
#include "ui/platform/surface.h"

namespace spiro::platform {
namespace {

class GlyphComposerTest : public ::testing::Test, protected test::OwnQtApplication<QGuiApplication> {};

QFont pixel_font(const char* family, int height) {
    install_font_substitutes();
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(height);
    return font;
}

TEST_F(GlyphComposerTest, PlacesEachGlyphByTheAdvancesBeforeIt) {
    const QFont font = pixel_font("Calibri", 10);
    GlyphComposer composer(font);
    const auto run = composer.compose("  1.07 s");
    ASSERT_TRUE(run.has_value());
    ASSERT_EQ(run->positions().size(), 8);
    const QFontMetricsF metrics(font);
    // The fourth glyph ("." after two blanks and "1") stands at the three advances before it.
    const qreal before = 2 * metrics.horizontalAdvance(' ') + metrics.horizontalAdvance('1');
    EXPECT_EQ(run->positions()[3].x(), before);
    EXPECT_EQ(run->positions()[3].y(), 0);
}

TEST_F(GlyphComposerTest, LeavesKernedPairsAndOtherCharactersToTheShaper) {
    const QFont font = pixel_font("Arial", 40);
    // "AV" is kerned in this face: shaping sets V nearer than A's advance.
    QTextLayout layout(QStringLiteral("AV"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    ASSERT_LT(layout.glyphRuns()[0].positions()[1].x(), QFontMetricsF(font).horizontalAdvance('A'));

    GlyphComposer composer(font);
    EXPECT_FALSE(composer.compose("AV").has_value());
    EXPECT_FALSE(composer.compose("21 \xB0" "C").has_value());  // the degree sign is not ASCII
    EXPECT_FALSE(composer.compose("").has_value());
    EXPECT_TRUE(composer.compose("A").has_value());
}

}  // namespace
}  // namespace spiro::platform
