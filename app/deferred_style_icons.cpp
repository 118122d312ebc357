#include "app/deferred_style_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <utility>

namespace spiro::app {

namespace {

// Holds the maker until the icon is first asked for a picture or a size; copies share what was made.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : state_(std::make_shared<State>(State{std::move(make), {}, false})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made;
    };

    const QIcon& icon() {
        if (!state_->made) {
            state_->icon = state_->make();
            state_->made = true;
        }
        return state_->icon;
    }

    std::shared_ptr<State> state_;
};

}  // namespace

QIcon deferred_icon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon DeferredExtensionIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                              const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // The arrow is the base style's own; the option and widget are not kept, as neither may outlive the
    // call, and the base style's arrows do not depend on them. A style replaced meanwhile draws nothing.
    const QPointer<QStyle> base = baseStyle();
    return deferred_icon([base, which] { return base ? base->standardIcon(which) : QIcon(); });
}

void install_deferred_style_icons() {
    QApplication::setStyle(new DeferredExtensionIconStyle);
}

}  // namespace spiro::app
