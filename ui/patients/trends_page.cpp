/*
 * Builds the Trends page and keeps its picture in step with the trend table and the check boxes.
 * The page owns a TrendPicture and shows a copy of its image in a fixed-size label. A click on any
 * box redraws every checked graph through draw_trends, which reads the report font and the table
 * from the workstation state on each call. Clear blanks the picture, unchecks the boxes without
 * signals and redraws. Every change to the picture must be followed by show_picture, because the
 * label holds a pixmap copy and not the image itself.
 */
#include "ui/patients/trends_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "patients/patients_state.h"
#include "patients/trend_graphs.h"
#include "report/report_state.h"
#include "ui/patients/patient_controls.h"
#include "ui/platform/qt_text.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {

// The size-7 report font is entry 5 of the report's size table (entry i holds i + 2 points).
constexpr std::size_t kSevenPointEntry = 5;

// The check boxes' captions, in the order of the trend graphs.
constexpr std::array<std::string core::UiTexts::*, core::kTrendGraphs> kBoxTexts{
    &core::UiTexts::txt_fvc,    &core::UiTexts::txt_fivc,     &core::UiTexts::txt_fev1,
    &core::UiTexts::txt_fev1_pct, &core::UiTexts::txt_fev3,   &core::UiTexts::txt_fev6,
    &core::UiTexts::txt_fef25,  &core::UiTexts::txt_fef50,    &core::UiTexts::txt_fef75,
    &core::UiTexts::txt_fef25_75, &core::UiTexts::txt_fef75_85, &core::UiTexts::txt_fif50,
    &core::UiTexts::txt_pefr,   &core::UiTexts::txt_pifr,     &core::UiTexts::txt_t_exp,
    &core::UiTexts::txt_t_ins};

}  // namespace

TrendsPage::TrendsPage(core::WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    // The fixed-size window leaves the page a few pixels more than the picture's width: the page and the
    // picture's box keep narrow margins so that the whole picture, its dates and its scale are seen.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    auto* picture_group = picture_group_ = new QGroupBox(this);
    picture_group->setObjectName(QStringLiteral("GroupBox8"));
    auto* picture_layout = new QVBoxLayout(picture_group);
    picture_layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QLabel(picture_group);
    view_->setObjectName(QStringLiteral("Image1"));
    view_->setFixedSize(kTrendPictureWidth, kTrendPictureHeight);
    picture_layout->addWidget(view_);
    layout->addWidget(picture_group);

    auto* legend = legend_ = new QGroupBox(this);
    legend->setObjectName(QStringLiteral("GroupBox7"));
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(4, 2, 4, 2);
    for (int k = 0; k < core::kTrendGraphs; ++k) {
        const TrendGraph& g = kTrendGraphTable[static_cast<std::size_t>(k)];
        auto* box = new QCheckBox(legend);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        // The caption in the graph's colour, bold italic: the boxes are the legend.
        QFont font = box->font();
        font.setBold(true);
        font.setItalic(true);
        box->setFont(font);
        // The colour as six lower-case hex digits with zeros in front: an rgb of 0x00FF00 becomes
        // "#00ff00", not "#ff00".
        box->setStyleSheet(QStringLiteral("QCheckBox { color: #%1; }").arg(g.rgb, 6, 16, QLatin1Char('0')));
        // Only a user's click emits clicked, so setChecked in clear_graphs never starts a redraw
        // per box.
        connect(box, &QCheckBox::clicked, this, [this] { draw_trends(); });
        boxes_[static_cast<std::size_t>(k)] = box;
        // Two rows of eight in graph order: box 9 (k = 8) opens row 1 at column 0.
        grid->addWidget(box, k / 8, k % 8);
    }
    layout->addWidget(legend);

    auto* buttons = new QHBoxLayout;
    // The captions stay empty until set_texts below fills them from the text table.
    clear_ = tool_button("SpeedButton10", QString(), this);
    print_ = tool_button("SpeedButton21", QString(), this);
    close_ = tool_button("SpeedButton25", QString(), this);
    buttons->addWidget(clear_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(clear_, &QToolButton::clicked, this, &TrendsPage::clear_graphs);
    set_texts();
    // The picture is still the constructor's white image here, so the page starts blank.
    show_picture();
}

void TrendsPage::set_texts() {
    const core::UiTexts& t = context_.workstation.texts;
    picture_group_->setTitle(platform::shown_text(t.txt_parameter_vs_date));
    legend_->setTitle(platform::shown_text(t.txt_parameter));
    legend_->setToolTip(platform::shown_text(t.txt_click_select_trend_parameter));
    // kBoxTexts lists the captions in graph order, so box k gets graph k's caption.
    for (std::size_t k = 0; k < boxes_.size(); ++k) boxes_[k]->setText(platform::shown_text(t.*kBoxTexts[k]));
    // The caption is stored as raw text and is drawn only at the next clear or draw.
    picture_.set_units_caption(t.txt_units);
    clear_->setText(platform::shown_text(t.txt_clear));
    print_->setText(platform::shown_text(t.txt_print));
    close_->setText(platform::shown_text(t.txt_close));
}

core::trend& TrendsPage::table() {
    return context_.workstation.patients->trend;
}

void TrendsPage::draw_trends() {
    const report::ReportState& report = context_.workstation.report;
    // The font is read again on every draw, so a changed report font shows at the next redraw.
    picture_.set_font(report.report_font_name, report.report_font_size[kSevenPointEntry]);
    std::array<bool, core::kTrendGraphs> checked{};
    for (std::size_t k = 0; k < boxes_.size(); ++k) checked[k] = boxes_[k]->isChecked();
    // draw clears first, so graphs that are no longer checked disappear.
    picture_.draw(table(), checked);
    show_picture();
}

void TrendsPage::clear_image() {
    picture_.clear(table());
    show_picture();
}

void TrendsPage::clear_graphs() {
    // Clearing first, while the boxes are still checked, is not enough alone: draw_trends below
    // clears again and, with no box checked, leaves the bare grid in the current report font.
    clear_image();
    for (QCheckBox* box : boxes_) {
        // The blocker also holds back toggled and stateChanged while the box is unchecked.
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    draw_trends();
}

void TrendsPage::show_picture() {
    view_->setPixmap(QPixmap::fromImage(picture_.image()));
}

}  // namespace spiro::patients
