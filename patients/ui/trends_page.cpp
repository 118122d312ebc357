/*
 * Builds the trends page: a fixed-size picture of the trend graphs, a legend of one coloured check
 * box per graph, and Clear, Print and Close buttons. The picture object draws from the shared
 * patient state's trend table into an image, which show_picture copies into the label. Each box
 * click redraws using the current states of all boxes. Clear blanks the image, unticks every box
 * with its signals blocked, then draws once.
 */
#include "patients/ui/trends_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "patients/trend_graphs.h"
#include "platform/cp1252.h"

namespace spiro::patients {

namespace {

QToolButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}

// The UI texts are held as Windows-1252 bytes while Qt is given UTF-8 here, so each text is
// converted first: byte 0xE9 becomes U+00E9.
QString shown(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

// The size-7 report font is entry 5 of the report's size table (entry i holds i + 2 points).
constexpr std::size_t kSevenPointEntry = 5;

}  // namespace

TrendsPage::TrendsPage(core::WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QVBoxLayout(this);
    const core::UiTexts& texts = context_.workstation.texts;
    auto* picture_group = new QGroupBox(shown(texts.txt_parameter_vs_date), this);
    picture_group->setObjectName(QStringLiteral("GroupBox8"));
    auto* picture_layout = new QVBoxLayout(picture_group);
    view_ = new QLabel(picture_group);
    view_->setObjectName(QStringLiteral("Image1"));
    view_->setFixedSize(kTrendPictureWidth, kTrendPictureHeight);
    picture_layout->addWidget(view_);
    layout->addWidget(picture_group);

    auto* legend = new QGroupBox(this);
    legend->setObjectName(QStringLiteral("GroupBox7"));
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(4, 2, 4, 2);
    // One box per graph, eight to a grid row: box k goes to row k / 8, column k % 8, so k = 9 sits
    // in row 1, column 1. Its object name counts from 1.
    for (int k = 0; k < core::kTrendGraphs; ++k) {
        const TrendGraph& g = kTrendGraphTable[static_cast<std::size_t>(k)];
        auto* box = new QCheckBox(QString::fromLatin1(g.caption), legend);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        // The caption in the graph's colour, bold italic: the boxes are the legend.
        QFont font = box->font();
        font.setBold(true);
        font.setItalic(true);
        box->setFont(font);
        // The colour is written as six lower-case hex digits padded with zeros, so an rgb of 0xFF
        // gives "#0000ff".
        box->setStyleSheet(QStringLiteral("QCheckBox { color: #%1; }").arg(g.rgb, 6, 16, QLatin1Char('0')));
        // A click redraws every ticked graph, not only the clicked one, because draw_trends reads
        // all the boxes again.
        connect(box, &QCheckBox::clicked, this, [this] { draw_trends(); });
        boxes_[static_cast<std::size_t>(k)] = box;
        grid->addWidget(box, k / 8, k % 8);
    }
    layout->addWidget(legend);

    auto* buttons = new QHBoxLayout;
    clear_ = button("SpeedButton10", shown(texts.txt_clear), this);
    print_ = button("SpeedButton21", shown(texts.txt_print), this);
    close_ = button("SpeedButton25", shown(texts.txt_close), this);
    buttons->addWidget(clear_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(clear_, &QToolButton::clicked, this, &TrendsPage::clear_graphs);
    // Puts the picture object's current image into the label during construction, before any graph
    // has been drawn.
    show_picture();
}

// The table lives in the shared patient state, so a collection or recount made there shows in the
// next draw.
core::trend& TrendsPage::table() {
    return context_.workstation.patients.trend;
}

void TrendsPage::draw_trends() {
    const report::ReportState& report = context_.workstation.report;
    // The font is set again before each draw, so a change to the report font name or its sizes
    // takes effect at the next redraw.
    picture_.set_font(report.report_font_name, report.report_font_size[kSevenPointEntry]);
    // The states are copied in graph order, so index k matches entry k of kTrendGraphTable and box
    // k.
    std::array<bool, core::kTrendGraphs> checked{};
    for (std::size_t k = 0; k < boxes_.size(); ++k) checked[k] = boxes_[k]->isChecked();
    picture_.draw(table(), checked);
    show_picture();
}

void TrendsPage::clear_image() {
    picture_.clear(table());
    show_picture();
}

void TrendsPage::clear_graphs() {
    // The image is cleared first, then each box is unticked with its signals blocked, then a
    // single draw runs with every box unticked.
    clear_image();
    for (QCheckBox* box : boxes_) {
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    draw_trends();
}

void TrendsPage::show_picture() {
    // The label has the fixed trend picture size set in the constructor, and the image is shown
    // through a pixmap conversion.
    view_->setPixmap(QPixmap::fromImage(picture_.image()));
}

}  // namespace spiro::patients
