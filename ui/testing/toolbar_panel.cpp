#include "ui/testing/toolbar_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include "ui/platform/qt_text.h"

namespace spiro::testing {

namespace {

struct ToolbarButtonEntry {
    const char* name;
    const char* caption;  // a short caption in place of the picture
    const char* hint;
};

// In the toolbar's order, left to right.
constexpr ToolbarButtonEntry kButtons[] = {
    {"SpeedButton2", "Toolbox", "Toolbox"},
    {"SpeedButton11", "Patient", "Patient Interface"},
    {"SpeedButton10", "FVC", ""},
    {"SpeedButton20", "Clear", "Clear"},
    {"SpeedButton7", "", "Pre/Post Bronchodilator"},
    {"SpeedButton3", "Start", "Start (P) - Do not unplug Spirometer while a test is in progress!"},
    {"SpeedButton1", "End", "End Test (S)"},
    {"SpeedButton4", "Accept", "Accept Test (Y)"},
    {"SpeedButton5", "Reject", "Reject Test (N)"},
    {"SpeedButton14", "Save", "Save current tests"},
    {"SpeedButton9", "Predicted", "Predicted graph"},
    {"SpeedButton6", "Values", "Values table"},
    {"SpeedButton13", "Vol/Time", "Volume vs Time graph"},
    {"SpeedButton8", "Comment", "Comment on Test"},
    {"SpeedButton12", "Quality", "Quality control criteria"},
    {"SpeedButton22", "Print", "Print"},
    {"SpeedButton19", "Exit", ""},
};

// The Pre and Post pictures: the phase's word on a rounded badge of its colour.
QIcon phase_icon(bool post, std::uint8_t colour_inverted) {
    const QColor colour = post ? QColor(0xFF, 0x00, 0xFF)
                               : (colour_inverted == 1 ? QColor(0x00, 0x00, 0xFF) : QColor(0x00, 0xFF, 0xFF));
    QPixmap picture(40, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, 38, 22), 6, 6);
    painter.setPen(colour);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, post ? QStringLiteral("Post") : QStringLiteral("Pre"));
    return QIcon(picture);
}

}  // namespace

ToolbarPanel::ToolbarPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (const ToolbarButtonEntry& button : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(button.name));
        b->setAutoRaise(true);  // flat
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(QString::fromLatin1(button.caption));
        b->setStatusTip(QString::fromLatin1(button.hint));
        b->setMinimumWidth(52);
        const QString name = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, name] { emit pressed(name); });
        layout->addWidget(b);
        buttons_.push_back(b);
    }
    layout->addStretch(1);
    show_state(core::ToolbarState{}, 0);
}

QToolButton* ToolbarPanel::button(const QString& name) const {
    for (QToolButton* b : buttons_) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

void ToolbarPanel::show_state(const core::ToolbarState& s, std::uint8_t colour_inverted) {
    const struct {
        const char* name;
        std::uint8_t enabled;
    } states[] = {
        {"SpeedButton2", s.toolbox_enabled},      {"SpeedButton11", s.patient_interface_enabled},
        {"SpeedButton10", s.fvc_enabled},         {"SpeedButton20", s.clear_enabled},
        {"SpeedButton7", s.pre_post_enabled},     {"SpeedButton3", s.start_enabled},
        {"SpeedButton1", s.end_test_enabled},     {"SpeedButton4", s.accept_enabled},
        {"SpeedButton5", s.reject_enabled},       {"SpeedButton14", s.save_enabled},
        {"SpeedButton9", s.predicted_enabled},    {"SpeedButton6", s.values_enabled},
        {"SpeedButton13", s.volume_time_enabled}, {"SpeedButton8", s.comment_enabled},
        {"SpeedButton12", s.quality_enabled},     {"SpeedButton22", s.print_enabled},
        {"SpeedButton19", s.close_enabled},
    };
    for (const auto& state : states) {
        if (QToolButton* b = button(QString::fromLatin1(state.name))) b->setEnabled(state.enabled == 1);
    }
    button(QStringLiteral("SpeedButton10"))->setText(platform::shown_text(s.test_type_caption).trimmed());
    // The picture is made only when the look changes (Pre, Pre in the light scheme, Post): the toolbar is
    // shown again on every device tick, and a new icon each time would also leave the style a new greyed
    // copy to cache. The button keeps the look it shows.
    QToolButton* phase = button(QStringLiteral("SpeedButton7"));
    const int look = s.post_look == 1 ? 2 : (colour_inverted == 1 ? 1 : 0);
    const QVariant shown = phase->property("phase_look");
    if (!shown.isValid() || shown.toInt() != look) {
        phase->setProperty("phase_look", look);
        phase->setIcon(phase_icon(s.post_look == 1, colour_inverted));
        phase->setIconSize(QSize(40, 24));
    }
    button(QStringLiteral("SpeedButton14"))->setStatusTip(platform::shown_text(s.save_hint));
}

}  // namespace spiro::testing
