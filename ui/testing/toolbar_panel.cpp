#include "ui/testing/toolbar_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "testing/toolbar_texts.h"
#include "ui/platform/qt_text.h"

namespace spiro::testing {

namespace {

using B = core::ToolbarButton;

struct ToolbarButtonEntry {
    B button;
    const char* caption;  // a short caption in place of the picture
    const char* hint;
};

// In the toolbar's order, left to right.
constexpr ToolbarButtonEntry kButtons[] = {
    {B::toolbox, "Toolbox", "Toolbox"},
    {B::patient, "Patient", "Patient Interface"},
    {B::test_type, "FVC", ""},
    {B::clear, "Clear", "Clear"},
    {B::pre_post, "", "Pre/Post Bronchodilator"},
    {B::start, "Start", "Start (P) - Do not unplug Spirometer while a test is in progress!"},
    {B::end_test, "End", "End Test (S)"},
    {B::accept, "Accept", "Accept Test (Y)"},
    {B::reject, "Reject", "Reject Test (N)"},
    {B::save, "Save", "Save current tests"},
    {B::predicted, "Predicted", "Predicted graph"},
    {B::values, "Values", "Values table"},
    {B::volume_time, "Vol/Time", "Volume vs Time graph"},
    {B::comment, "Comment", "Comment on Test"},
    {B::quality, "Quality", "Quality control criteria"},
    {B::print, "Print", "Print"},
    {B::exit, "Exit", ""},
};

QString object_name_of(B button) {
    const std::string_view name = core::object_name(button);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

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
        b->setObjectName(object_name_of(button.button));
        b->setAutoRaise(true);  // flat
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(QString::fromLatin1(button.caption));
        b->setStatusTip(QString::fromLatin1(button.hint));
        b->setMinimumWidth(52);
        const QString name = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, name] { emit pressed(name); });
        layout->addWidget(b);
        buttons_.push_back({button.button, b});
    }
    layout->addStretch(1);
    show_state(core::ToolbarState{}, 0);
}

QToolButton* ToolbarPanel::button(const QString& name) const {
    for (const auto& [id, b] : buttons_) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

QToolButton* ToolbarPanel::button(core::ToolbarButton button) const {
    for (const auto& [id, b] : buttons_) {
        if (id == button) return b;
    }
    return nullptr;
}

const QString& ToolbarPanel::ConvertedText::of(const std::string& text,
                                               QString (*convert)(const std::string&)) {
    if (text != text_) {
        text_ = text;
        shown_ = convert(text);
    }
    return shown_;
}

void ToolbarPanel::show_state(const core::ToolbarState& s, std::uint8_t colour_inverted) {
    const struct {
        B button;
        std::uint8_t enabled;
    } states[] = {
        {B::toolbox, s.toolbox_enabled},
        {B::patient, s.patient_interface_enabled},
        {B::test_type, s.fvc_enabled},
        {B::clear, s.clear_enabled},
        {B::pre_post, s.pre_post_enabled},
        {B::start, s.start_enabled},
        {B::end_test, s.end_test_enabled},
        {B::accept, s.accept_enabled},
        {B::reject, s.reject_enabled},
        {B::save, s.save_enabled},
        {B::predicted, s.predicted_enabled},
        {B::values, s.values_enabled},
        {B::volume_time, s.volume_time_enabled},
        {B::comment, s.comment_enabled},
        {B::quality, s.quality_enabled},
        {B::print, s.print_enabled},
        {B::exit, s.close_enabled},
    };
    for (const auto& state : states) {
        QToolButton* b = button(state.button);
        const bool enabled = state.enabled == 1;
        // Only a change is set: the button keeps its own enabled state in the forced-disabled attribute.
        if (b != nullptr && b->testAttribute(Qt::WA_ForceDisabled) == enabled) b->setEnabled(enabled);
    }
    // The texts are converted again only when the state's text changed; the button compares the text it is
    // given with the one it shows, so a caption set elsewhere since is still put back.
    button(B::test_type)->setText(test_type_caption_.of(s.test_type_caption, [](const std::string& caption) {
        return platform::shown_text(caption).trimmed();
    }));
    // The picture is made only when the look changes (Pre, Pre in the light scheme, Post): the toolbar is
    // shown again on every device tick, and a new icon each time would also leave the style a new greyed
    // copy to cache. The button keeps the look it shows.
    QToolButton* phase = button(B::pre_post);
    const int look = s.post_look == 1 ? 2 : (colour_inverted == 1 ? 1 : 0);
    if (phase_look_ != look) {
        phase_look_ = look;
        phase->setIcon(phase_icon(s.post_look == 1, colour_inverted));
        phase->setIconSize(QSize(40, 24));
    }
    button(B::save)->setStatusTip(save_hint_.of(s.save_hint, [](const std::string& hint) {
        return platform::shown_text(hint);
    }));
    QToolButton* exit = button(B::exit);
    if (exit->isHidden() == (s.exit_shown == 1)) exit->setVisible(s.exit_shown == 1);
}

void ToolbarPanel::set_texts(const core::UiTexts& texts) {
    for (const auto& [id, b] : buttons_) {
        const ToolbarButtonTexts shown = toolbar_button_texts(texts, id);
        if (shown.hint) b->setStatusTip(platform::shown_text(*shown.hint));
        if (shown.caption) b->setText(platform::shown_text(*shown.caption));
    }
}

}  // namespace spiro::testing
