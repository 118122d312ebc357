#include "app/deferred_style_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>

#include "qt_application.h"

namespace spiro::app {
namespace {

// The icon is made once, when a picture is first asked for, and not before: neither making, copying nor
// asking whether it is null reads it.
TEST(DeferredStyleIcons, TheIconIsMadeWhenFirstDrawnAndOnlyOnce) {
    test::ensure_qt_application();
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon = deferred_icon([&made, red] {
        ++made;
        return QIcon(red);
    });
    const QIcon copy = icon;
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(made, 0);

    EXPECT_EQ(copy.pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    EXPECT_EQ(made, 1);
}

// The deferred arrows draw the same pixels as the base style's, and every other standard icon is the base
// style's own.
TEST(DeferredStyleIcons, TheStyleDrawsTheBaseStylesPictures) {
    test::ensure_qt_application();
    DeferredExtensionIconStyle style;
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                             QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(static_cast<int>(which));
        const QImage expected = style.baseStyle()->standardIcon(which).pixmap(16, 16).toImage();
        EXPECT_FALSE(expected.isNull());
        EXPECT_EQ(style.standardIcon(which).pixmap(16, 16).toImage(), expected);
    }
}

}  // namespace
}  // namespace spiro::app
