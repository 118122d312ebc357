/*
 * Edits the flow lookup table on a 600×400 surface, with a green reference curve under the blue
 * table. Every handler changes `context_.workstation.calibration` through a workstation operation
 * or the table editor, then calls `draw_tables` to repaint. The random search begins in
 * `search_clicked`, which starts `search_` on `flow_table` and a zero-interval timer. Each
 * `search_tick` then runs `kSearchChunk` iterations and refreshes labels 1–14 and the picture. The
 * timer stops when the search reports it is done, or on Stop, or when the window hides.
 */
#include "ui/calibration/lookup_table_window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <chrono>

#include "calibration/calibration_state.h"
#include "core/number_text.h"
#include "workstation/calibration_viewer_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

namespace {

constexpr int kTableMargin = 8;
// The table column starts right of the picture with an 8-pixel gap: 8 + 600 + 8 = 616, so the
// window built below is 616 + 330 + 8 = 954 wide and 8 + 400 + 8 = 416 high.
constexpr int kTableColumnX = kTableMargin + LookupTableWindow::kPictureWidth + 8;
constexpr int kTableColumnWidth = 330;
constexpr std::uint32_t kWhite = 0xFFFFFF, kGreen = 0x008000, kBlue = 0x0000FF;

// The steady clock's tick count, truncated to 32 bits, differs from run to run, so each session's
// search draws differ unless `set_search_random` replaces them.
std::uint32_t clock_seed() {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

QString general(double value) {
    return QString::fromStdString(core::format_general(value));
}

}  // namespace

// The search is seeded here, before any control exists, so a test's `set_search_random` after
// construction replaces the clock-seeded draws.
LookupTableWindow::LookupTableWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      context_(context),
      search_(FlowTableSearch::seeded(clock_seed())) {
    setWindowTitle(QStringLiteral("Form32"));
    resize(kTableColumnX + kTableColumnWidth + kTableMargin, kTableMargin + kPictureHeight + kTableMargin);

    table_view_ = new platform::SurfaceView(this);
    table_view_->setObjectName("Image1");
    table_view_->setGeometry(kTableMargin, kTableMargin, kPictureWidth, kPictureHeight);
    // The view shows `picture_` by pointer, so the surface member must outlive the view; both
    // belong to this window.
    table_view_->set_surface(&picture_);
    // Mouse events on the view come to `eventFilter`, which turns presses and left-button drags
    // into table edits.
    table_view_->installEventFilter(this);
    table_view_->setCursor(Qt::CrossCursor);
    // The surface is sized before the first `draw_tables`, which fills and traces by `s.width()`
    // and `s.height()`.
    picture_.set_size(kPictureWidth, kPictureHeight);

    // Rows go down the column at y = 8, 38, 72, 100 and 134, and the labels start at 166.
    int y = kTableMargin;
    button("SpeedButton4", "Read Settings Coefficients into Lookup Table", kTableColumnX, y,
           kTableColumnWidth, &LookupTableWindow::read_settings_clicked);
    y += 30;
    button("SpeedButton2", "Read test/cal file coefficients into lookup table", kTableColumnX, y,
           kTableColumnWidth, &LookupTableWindow::read_session_clicked);
    y += 34;
    check_box1_ = new QCheckBox("USE THIS CALIBRATION GRAPH", this);
    check_box1_->setObjectName("CheckBox1");
    check_box1_->setGeometry(kTableColumnX, y, kTableColumnWidth, 22);
    connect(check_box1_, &QCheckBox::clicked, this, &LookupTableWindow::use_table_clicked);
    y += 28;
    button("SpeedButton3", "Update", kTableColumnX, y, kTableColumnWidth, &LookupTableWindow::update_clicked);
    y += 34;
    QPushButton* search =
        button("SpeedButton1", "", kTableColumnX, y, 40, &LookupTableWindow::search_clicked);
    search->setToolTip("Random search of the table against the stored syringe strokes");
    search->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    QPushButton* stop =
        button("StopButton", "Stop", kTableColumnX + 48, y, 60, &LookupTableWindow::stop_clicked);
    stop->setToolTip("Stops the random search");
    y += 32;
    // Label1..Label10 the strokes' volumes, Label11 the best error, Label12 the entry, Label13 the error,
    // Label14 the iteration.
    for (int i = 1; i <= 14; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("Label%1").arg(i));
        // Labels 1–10 form two columns of five and 11–14 a third: Label7 gives column 6/5 = 1 and
        // row 6%5 = 1, so it sits at (702, 184); Label13 gives column 2, row 2, at (788, 202).
        const int column = i <= 10 ? (i - 1) / 5 : 2;
        const int row = i <= 10 ? (i - 1) % 5 : i - 11;
        l->setGeometry(kTableColumnX + column * 86, y + row * 18, 84, 16);
        labels_[static_cast<std::size_t>(i)] = l;
    }

    // An interval of zero fires whenever the event loop is idle, so input is handled between
    // chunks of the search.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &LookupTableWindow::search_tick);
    // Only a stored value of exactly 1 ticks the box; any other value leaves it clear.
    check_box1_->setChecked(context.workstation.calibration->use_table_calibration == 1);
    draw_tables();
}

// Every button is 26 pixels high and wired to a member slot; the pointer is returned so callers
// can add a tooltip or icon.
QPushButton* LookupTableWindow::button(const char* name, const QString& caption, int x, int y, int w,
                                       void (LookupTableWindow::*slot)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 26);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// The table is traced after the reference, so blue lies over green where the curves meet;
// `points.front()` is the pen's start, so `table_trace` must return at least one point.
void LookupTableWindow::draw_tables() {
    const CalibrationState& cal = context_.workstation.calibration;
    platform::Surface& s = picture_;
    s.set_brush(platform::BrushStyle::solid, kWhite);
    s.fill_rect(0, 0, s.width(), s.height());
    const auto trace = [&s](const LookupTable& table, std::uint32_t colour) {
        s.set_pen(platform::PenStyle::solid, 1, colour);
        const std::vector<TablePoint> points = table_trace(table);
        s.move_to(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i) s.line_to(points[i].x, points[i].y);
    };
    trace(cal.flow_table_reference, kGreen);
    trace(cal.flow_table, kBlue);
    // Only after drawing is the whole surface pushed to the view, so a partly drawn picture is not
    // shown.
    table_view_->show_area(0, 0, s.width(), s.height());
}

// A press with any button, or a move while the left button is held, is consumed and sent to
// `mouse_at`; moves with no button and every other event go on to `QWidget`.
bool LookupTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_view_) {
        // A non-mouse event casts to null, so the test below rejects it.
        const auto* mouse = dynamic_cast<QMouseEvent*>(event);
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool drag = event->type() == QEvent::MouseMove && mouse != nullptr &&
                          (mouse->buttons() & Qt::LeftButton) != 0;
        if (mouse != nullptr && (press || drag)) {
            const QPoint at = mouse->position().toPoint();
            mouse_at(at.x(), at.y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// `edit_flow_table` reports whether the table changed, and the picture is redrawn only then.
void LookupTableWindow::mouse_at(int x, int y) {
    if (edit_flow_table(context_.workstation.calibration->flow_table, x, y, kPictureWidth, kPictureHeight))
        draw_tables();
}

void LookupTableWindow::read_settings_clicked() {
    workstation::read_working_set_into_tables(context_.workstation);
    draw_tables();
}

void LookupTableWindow::read_session_clicked() {
    workstation::read_session_coefficients_into_tables(context_.workstation);
    draw_tables();
}

// The box has already toggled when `clicked` arrives, so its new state is passed on.
void LookupTableWindow::use_table_clicked() {
    workstation::set_table_calibration(context_.workstation, check_box1_->isChecked());
}

void LookupTableWindow::update_clicked() {
    // The hooks come from `set_reanalysis_hooks`; unset ones are skipped by `reanalyse_and_show`.
    reanalyse_and_show(context_, reanalysis_);
}

void LookupTableWindow::search_clicked() {
    // A second click while the search runs is ignored, so the search is never restarted mid-way.
    if (search_.running()) return;
    search_.start(context_.workstation.calibration->flow_table);
    // Drawing before the first tick shows the table as the search starts from it.
    draw_tables();
    timer_.start();
}

void LookupTableWindow::stop_clicked() {
    search_.stop();
    timer_.stop();
}

// Stopping on hide leaves no timer ticking for a window the user cannot see.
void LookupTableWindow::hideEvent(QHideEvent* event) {
    stop_clicked();
    QWidget::hideEvent(event);
}

void LookupTableWindow::search_tick() {
    // A false return ends the search; the labels and picture are still refreshed for that last
    // chunk.
    if (!workstation::search_flow_table(context_.workstation, search_, kSearchChunk)) timer_.stop();
    show_search();
    draw_tables();
}

// Labels 11–14 show the best error, entry, error and iteration; label s shows stroke volume
// `volumes()[s - 1]`, so Label1 holds the first stroke.
void LookupTableWindow::show_search() {
    labels_[14]->setText(QString::number(search_.iteration()));
    labels_[12]->setText(QString::number(search_.entry()));
    labels_[13]->setText(general(search_.error()));
    labels_[11]->setText(general(search_.best()));
    for (int s = 1; s <= FlowTableSearch::kStrokes; ++s)
        labels_[static_cast<std::size_t>(s)]->setText(
            general(search_.volumes()[static_cast<std::size_t>(s - 1)]));
}

}  // namespace spiro::calibration
