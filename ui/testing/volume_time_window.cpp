/*
 * Builds the volume-time window and ties it to the main graph. connect_graph points the paint box
 * at the graph's composite surface and installs hooks, so that redraws, new segments, value lists
 * and the caption reach this window. toolbar_button toggles the window through the workstation,
 * clearing and redrawing the composite curves before it shows the window. Closing or hiding
 * reports the window as hidden back to the workstation. The three lists show the graph state's
 * volume, flow and time lines, and each copy button turns its list back into CP1252 items for the
 * clipboard text.
 */
#include "ui/testing/volume_time_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/core_state.h"
#include "core/series_export.h"
#include "core/ui_texts.h"
#include "platform/cp1252.h"
#include "testing/graph_geometry.h"
#include "testing/listbox_clipboard.h"
#include "testing/testing_state.h"
#include "ui/platform/qt_text.h"
#include "ui/testing/main_graph.h"
#include "workstation/main_graph_actions.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {

// A non-empty caption goes first, converted through shown_text, while the lines are taken as
// Latin-1 bytes; n lines plus a caption give n + 1 rows.
QStringList shown_lines(const std::string& caption, const std::vector<std::string>& lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()) + 1);
    if (!caption.empty()) shown.push_back(platform::shown_text(caption));
    for (const std::string& line : lines)
        shown.push_back(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    return shown;
}

}  // namespace

namespace {

// A push button whose caption wraps onto several lines inside the button: a plain push button centres a
// caption wider than itself and cuts it at both ends ("xport data to testdata.t").
class WrappingButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws the frame and state with no text; the caption is then drawn word-wrapped
        // inside a 6-pixel margin, in the button-text colour of the enabled or disabled group.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(palette().color(group, QPalette::ButtonText));
        painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

}  // namespace

VolumeTimeWindow::VolumeTimeWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), context_(context) {
    setWindowTitle(QStringLiteral("Volume versus Time composite/MVV spirogram"));
    setFixedSize(801, 631);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(0, 0, 801, 631);

    paint_box_ = new platform::SurfaceView(panel);
    paint_box_->setObjectName(QStringLiteral("PaintBox1"));
    paint_box_->setGeometry(1, 1, 800, 520);

    QFont list_font(QStringLiteral("Arial"));
    list_font.setPixelSize(13);
    // ListBox1 and ListBox3 share x 4, but the third list is hidden, so the overlap never shows.
    const int list_x[3] = {4, 505, 4};
    for (int i = 0; i < 3; ++i) {
        models_[i] = new QStringListModel(this);
        lists_[i] = new QListView(panel);
        lists_[i]->setObjectName(QStringLiteral("ListBox%1").arg(i + 1));
        lists_[i]->setModel(models_[i]);
        lists_[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lists_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lists_[i]->setUniformItemSizes(true);  // up to 60,000 lines a test
        lists_[i]->setFont(list_font);
        lists_[i]->setGeometry(list_x[i], 523, 229, 104);
    }
    lists_[2]->setVisible(false);  // the raw samples: never shown

    const struct {
        const char* name;
        int x, y, w, h;
        const char* hint;
    } copy_buttons[] = {{"SpeedButton1", 233, 542, 60, 60, "Copy to Clipboard"},
                        {"SpeedButton2", 736, 542, 60, 60, "Copy to CLipboard"},
                        {"SpeedButton3", 0, 0, 60, 60, ""}};
    // Button i copies list i + 1; SpeedButton3, at 0,0, is hidden together with the third list.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(panel);
        button->setObjectName(QString::fromLatin1(copy_buttons[i].name));
        button->setGeometry(copy_buttons[i].x, copy_buttons[i].y, copy_buttons[i].w, copy_buttons[i].h);
        button->setToolTip(QString::fromLatin1(copy_buttons[i].hint));
        button->setText(QStringLiteral("Copy"));
        connect(button, &QPushButton::clicked, this, [this, i] { copy_list_to_clipboard(i + 1); });
        if (i == 2) button->setVisible(false);
    }
    auto* export_button = new WrappingButton(QStringLiteral("Export data to testdata.txt"), panel);
    export_button->setObjectName(QStringLiteral("SpeedButton4"));
    export_button->setGeometry(341, 523, 142, 104);
    connect(export_button, &QPushButton::clicked, this, [this] { export_test_data(); });
}

void VolumeTimeWindow::connect_graph(MainGraph& graph) {
    graph_ = &graph;
    paint_box_->set_surface(&graph.volume_time_surface());
    // A change to the whole surface only schedules a repaint through update, which Qt may merge
    // with other pending repaints.
    graph.hooks().composite_changed = [this] { paint_box_->update(); };
    // A running test's new segments, at the main graph's frame: that area only, painted now.
    graph.hooks().composite_area_changed = [this](const QRect& area) { paint_box_->repaint(area); };
    graph.hooks().value_lists_changed = [this] { show_value_lists(); };
    graph.hooks().composite_caption = [this](const std::string& caption) {
        // The caption arrives in CP1252 and is turned into UTF-8 before Qt sees it.
        setWindowTitle(QString::fromStdString(platform::cp1252_to_utf8(caption)));
    };
}

void VolumeTimeWindow::toolbar_button() {
    workstation::Workstation& ws = context_.workstation;
    // A false result means this press hides the window; hideEvent then reports it hidden as well.
    if (!workstation::toggle_window_shown(ws, workstation::ToggledWindow::volume_time)) {
        hide();
        return;
    }
    // Without a connected graph the window still shows, but nothing new is drawn on it.
    if (graph_ != nullptr) graph_->clear_vol_time();

    // The test waiting for Accept or Reject, with its values computed again, or the best tests.
    for (const workstation::CompositeCurve& c : workstation::composite_curves(ws)) {
        // Curves are drawn in the order composite_curves gives them, each in its own colour.
        if (graph_ != nullptr) graph_->draw_test_volume_time(c.test, c.curve, c.colour);
    }
    // The title is set after drawing, so it replaces any caption the drawing may have sent through
    // the composite_caption hook.
    setWindowTitle(platform::shown_text(ws.texts->txt_volume_versus_time_composite));
    show();
}

void VolumeTimeWindow::show_value_lists() {
    const GraphState& g = context_.workstation.testing->graph;
    const auto caption = [&g](std::size_t i) {
        // A missing caption becomes an empty one, which shown_lines leaves out, so having fewer
        // captions than lists never reads past the end.
        return i < g.vt_list_captions.size() ? g.vt_list_captions[i] : "";
    };
    models_[0]->setStringList(shown_lines(caption(0), g.volume_time_lines));
    models_[1]->setStringList(shown_lines(caption(1), g.flow_time_lines));
    // The time lines never carry a caption.
    models_[2]->setStringList(shown_lines("", g.time_lines));
}

void VolumeTimeWindow::copy_list_to_clipboard(int list) {
    // Only 1 to 3 name lists; any other number copies nothing.
    if (list < 1 || list > 3) return;
    const QStringList shown = models_[list - 1]->stringList();
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(shown.size()));
    // The rows are turned from Qt's UTF-8 back into the program's CP1252 strings before the
    // clipboard text is built.
    for (const QString& line : shown) items.push_back(platform::utf8_to_cp1252(line.toStdString()));
    // Every item is taken, selected or not.
    const std::string text = listbox_clipboard_text(items, {}, true, true);
    QGuiApplication::clipboard()->setText(platform::shown_text(text));
}

void VolumeTimeWindow::export_test_data() {
    workstation::Workstation& ws = context_.workstation;
    // An error text from the export is shown as a message; a successful export shows nothing.
    if (const auto error = core::export_test_data(ws.session, ws.core->data_folder))
        context_.messages.error(*error);
}

void VolumeTimeWindow::closeEvent(QCloseEvent* event) {
    // Closing and hiding both clear the shown flag; closing a visible window passes through both
    // handlers.
    workstation::window_hidden(context_.workstation, workstation::ToggledWindow::volume_time);
    QWidget::closeEvent(event);
}

void VolumeTimeWindow::hideEvent(QHideEvent* event) {
    workstation::window_hidden(context_.workstation, workstation::ToggledWindow::volume_time);
    QWidget::hideEvent(event);
}

}  // namespace spiro::testing
