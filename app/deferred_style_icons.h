#pragma once
// The style's toolbar extension arrows, read from Qt's resources when first drawn rather than when a menu
// bar is made. Reading a picture without naming its format makes Qt load every image-format plugin (and
// Qt Svg with them) to ask whether one claims it; the main window's menu bar reads its extension arrow as
// it is made, so start-up paid for all of them before the first paint. The arrow shows only when the menu
// is wider than its window, which the main window's menu never is at its own size.
#include <QIcon>
#include <QProxyStyle>
#include <functional>

namespace spiro::app {

// An icon made by `make` the first time it is drawn or measured; until then it is not null and holds
// nothing.
QIcon deferred_icon(std::function<QIcon()> make);

// The application's own style (Qt's default for the desktop), with the extension arrows deferred.
class DeferredExtensionIconStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Installs DeferredExtensionIconStyle as the application's style; call before the first window is made.
void install_deferred_style_icons();

}  // namespace spiro::app
