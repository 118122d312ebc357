/*
 * Builds and runs the calibration-curve window: a fixed-size panel of controls placed by absolute
 * geometry inside a scroll area, with the curve picture on the left and a column of buttons beside
 * it. Most button slots hand their work to a workstation operation, report any returned error or
 * message strings through the context's message boxes, and then call draw_graphs. draw_graphs
 * recomputes a CurveDrawing from the workstation, paints it onto the picture_ surface, copies its
 * four labels and appends its memo lines. Device commands are used only once attach_devices has
 * supplied commands_. The memo and buffer buttons are revealed by clicking the "Calibration
 * Curves" label.
 */
#include "ui/calibration/calibration_curve_window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "platform/cp1252.h"
#include "workstation/calibration_viewer_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

namespace {

constexpr int kMargin = 8;
// The column starts 8 px to the right of the picture, so the gap between the picture and the
// buttons is 8 px.
constexpr int kColumnX = kMargin + kViewerPictureWidth + 8;  // the controls beside the picture
constexpr int kColumnWidth = 270;
// The right margin equals the left margin, so the window is the left margin, the picture, the gap,
// the column and the right margin side by side.
constexpr int kWindowWidth = kColumnX + kColumnWidth + kMargin;
// Everything below the picture starts 4 px under its bottom edge.
constexpr int kBelowY = kMargin + kViewerPictureHeight + 4;  // the controls below the picture
// Shown when buffer_to_device returns false, which this message treats as an empty buffer.
constexpr const char* kEmptyBufferNotWritten =
    "The buffer is empty: use \"Device -> Buffer\" first. Nothing was written to the spirometer.";

// Workstation and drawing texts are CP1252. Every one of them passes through here before Qt sees
// it.
QString shown(const std::string& cp1252) {
    return QString::fromStdString(platform::cp1252_to_utf8(cp1252));
}

}  // namespace

CalibrationCurveWindow::CalibrationCurveWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(shown(context.workstation.texts->txt_hardware));
    // The window starts at kFirstHeight. curves_label_clicked later grows it to kRevealedHeight to
    // show the memo and the buffer buttons.
    resize(kWindowWidth, kFirstHeight);
    // The controls keep their places on a panel of the window's full size; on a screen smaller than the
    // window (1024 x 768) the panel scrolls, so every button can still be reached.
    panel_ = new QWidget;
    panel_->setObjectName("Panel1");
    // The panel is not under a layout and keeps this size. When the window is smaller, the scroll
    // area shows scroll bars instead of squeezing the controls.
    panel_->resize(kWindowWidth, kFirstHeight);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollBox1");
    scroll->setFrameShape(QFrame::NoFrame);
    // setWidget reparents panel_ to the scroll area, which then owns it.
    scroll->setWidget(panel_);
    // The layout makes the scroll area fill the whole window, with no border.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    curve_view_ = new platform::SurfaceView(panel_);
    curve_view_->setObjectName("Image1");
    curve_view_->setGeometry(kMargin, kMargin, kViewerPictureWidth, kViewerPictureHeight);
    // The view shows picture_ through this pointer. paint draws into picture_ and then asks the
    // view to show the area.
    curve_view_->set_surface(&picture_);
    // Mouse presses on the picture are caught in eventFilter and run picture_clicked.
    curve_view_->installEventFilter(this);
    curve_view_->setCursor(Qt::PointingHandCursor);

    int y = kMargin;
    // Each labels_ index equals the label's number. Label5 also acts as a hidden button, through
    // the event filter, that reveals the lower controls.
    labels_[5] = label("Label5", "Calibration Curves", kColumnX, y, kColumnWidth, 18);
    labels_[5]->installEventFilter(this);
    QFont bold = labels_[5]->font();
    bold.setBold(true);
    labels_[5]->setFont(bold);
    y += 22;
    button("SpeedButton1", "Refresh", kColumnX, y, kColumnWidth, &CalibrationCurveWindow::refresh_clicked);
    y += 30;
    labels_[6] = label("Label6", "Reading last calibration (raw) from file calvals.txt", kColumnX, y,
                       kColumnWidth, 32);
    labels_[6]->setWordWrap(true);
    y += 34;
    // "C1".."C5" are SpeedButton9..SpeedButton5, "C6".."C8" SpeedButton13..SpeedButton15.
    const char* refit_names[] = {"SpeedButton9", "SpeedButton8",  "SpeedButton7",  "SpeedButton6",
                                 "SpeedButton5", "SpeedButton13", "SpeedButton14", "SpeedButton15"};
    constexpr int kRefitWidth = 50;
    // Each "Cn" button refits with n coefficients. n is captured by value, so each button keeps
    // its own count. Buttons go four to a row, 56 px apart and 28 px down per row. For example, C6
    // has n-1 = 5, giving column 1 and row 1, so it sits at kColumnX + 56, y + 28. refit_names has
    // eight entries, so kMaxCoefficients must not exceed eight.
    for (int n = 1; n <= kMaxCoefficients; ++n) {
        auto* refit_button = new QPushButton(QString("C%1").arg(n), panel_);
        refit_button->setObjectName(refit_names[n - 1]);
        refit_button->setGeometry(kColumnX + ((n - 1) % 4) * (kRefitWidth + 6), y + ((n - 1) / 4) * 28,
                                  kRefitWidth, 26);
        connect(refit_button, &QPushButton::clicked, this, [this, n] { refit(n); });
    }
    // Two rows of refit buttons, 28 px each, plus a small gap.
    y += 60;
    button("SpeedButton16", "Recalibrate", kColumnX, y, kColumnWidth,
           &CalibrationCurveWindow::recalibrate_clicked);
    y += 30;
    QPushButton* update =
        button("SpeedButton12", "Update", kColumnX, y, kColumnWidth, &CalibrationCurveWindow::update_clicked);
    update->setToolTip("Applies the curve above to the current loaded graph");
    y += 30;
    button("SpeedButton10", "Export", kColumnX, y, kColumnWidth, &CalibrationCurveWindow::export_clicked);
    y += 30;
    button("SpeedButton11", "More Advanced", kColumnX, y, kColumnWidth,
           &CalibrationCurveWindow::more_advanced_clicked);
    y += 30;
    button("SpeedButton4", "Write calibration to device default", kColumnX, y, kColumnWidth,
           &CalibrationCurveWindow::write_default_clicked);
    y += 34;
    // The box mirrors the stored extrapolation switch through show_extrapolation_setting. A click
    // stores it again through extrapolation_clicked.
    check_box1_ = new QCheckBox("Use Extrapolated Line [Works on Tests not Cal]", panel_);
    check_box1_->setObjectName("CheckBox1");
    check_box1_->setGeometry(kColumnX, y, kColumnWidth, 36);
    check_box1_->setStyleSheet("QCheckBox { font-size: 10px; }");
    connect(check_box1_, &QCheckBox::clicked, this, &CalibrationCurveWindow::extrapolation_clicked);
    y += 40;
    // Label4 stays empty until showEvent fills it with the linear note while extrapolation is on.
    labels_[4] = label("Label4", "", kColumnX, y, kColumnWidth, 32);
    labels_[4]->setWordWrap(true);
    y += 36;
    // draw_graphs fills these four labels, 18 px apart from top to bottom: expiratory marker
    // (Label1), inspiratory marker (Label7), expiratory flow (Label2) and inspiratory flow
    // (Label3).
    labels_[1] = label("Label1", "", kColumnX, y, kColumnWidth);
    labels_[7] = label("Label7", "", kColumnX, y + 18, kColumnWidth);
    labels_[2] = label("Label2", "", kColumnX, y + 36, kColumnWidth);
    labels_[3] = label("Label3", "", kColumnX, y + 54, kColumnWidth);
    // This call needs check_box1_, so it must come after the box is built.
    show_extrapolation_setting();

    labels_[8] = label("Label8",
                       "* When performing a test, the graph will appear BLUE in the area of the extapolated "
                       "line.[Only once this special area is open]",
                       kMargin, kBelowY, kViewerPictureWidth, 16);
    memo_ = new QPlainTextEdit(panel_);
    memo_->setObjectName("Memo1");
    // The memo runs from just under Label8 down to 8 px above kRevealedHeight, so it is fully
    // visible only after the window has grown.
    memo_->setGeometry(kMargin, kBelowY + 20, kViewerPictureWidth, kRevealedHeight - kBelowY - 28);
    // This is only the starting text. draw_graphs appends its lines after it and never clears the
    // memo.
    memo_->setPlainText("Memo1");
    to_buffer_ = button("SpeedButton3", "Device -> Buffer", kColumnX, kBelowY + 20, kColumnWidth,
                        &CalibrationCurveWindow::device_to_buffer_clicked);
    from_buffer_ = button("SpeedButton2", "Buffer -> Device", kColumnX, kBelowY + 50, kColumnWidth,
                          &CalibrationCurveWindow::buffer_to_device_clicked);
    // Both buttons stay hidden until curves_label_clicked shows them.
    to_buffer_->hide();
    from_buffer_->hide();

    // The surface takes the view's size; paint fills and shows exactly this area.
    picture_.set_size(kViewerPictureWidth, kViewerPictureHeight);
}

// Every button is a child of panel_, 26 px tall, with clicked wired to a member slot. It is
// returned so the caller can keep it or add a tooltip.
QPushButton* CalibrationCurveWindow::button(const char* name, const QString& caption, int x, int y, int w,
                                            void (CalibrationCurveWindow::*slot)()) {
    auto* b = new QPushButton(caption, panel_);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 26);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// Labels default to 16 px high. Callers pass a larger h for wrapped text.
QLabel* CalibrationCurveWindow::label(const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, panel_);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// ---- Drawing ----

void CalibrationCurveWindow::draw_graphs() {
    // The result is kept in drawing_, so showEvent and drawing() read the latest drawing rather
    // than recomputing it.
    drawing_ = calibration::draw_graphs(workstation::curve_viewer_inputs(context_.workstation),
                                        context_.workstation.texts);
    paint(drawing_);
    labels_[1]->setText(shown(drawing_.exp.marker_label));
    labels_[2]->setText(shown(drawing_.exp.flow_label));
    labels_[3]->setText(shown(drawing_.ins.flow_label));
    labels_[7]->setText(shown(drawing_.ins.marker_label));
    // The memo keeps every drawing's lines.
    for (const std::string& line : drawing_.memo_lines) memo_->appendPlainText(shown(line));
}

// Drawing order matters: the background fill clears the previous picture, then lines, then points,
// then texts on top. Each point is drawn as a line that starts and ends at the same spot.
void CalibrationCurveWindow::paint(const CurveDrawing& d) {
    platform::Surface& s = picture_;
    s.set_brush(platform::BrushStyle::solid, d.background);
    s.fill_rect(0, 0, s.width(), s.height());
    for (const ViewerLine& line : d.lines) {
        s.set_pen(platform::PenStyle::solid, 1, line.colour);
        s.move_to(line.x1, line.y1);
        s.line_to(line.x2, line.y2);
    }
    for (const ViewerPoint& point : d.points) {
        s.set_pen(platform::PenStyle::solid, 1, point.colour);
        s.move_to(point.x, point.y);
        s.line_to(point.x, point.y);
    }
    // Font and transparent-text mode are set once before the text loop, so no text paints a
    // background box over the lines.
    s.set_font("Arial", 0, 11, 400);
    s.set_transparent_text(true);
    for (const ViewerText& text : d.texts) {
        s.set_text_colour(text.colour);
        s.text_out(text.x, text.y, text.text);
    }
    // Asking the view to show the whole surface makes the new picture appear.
    curve_view_->show_area(0, 0, s.width(), s.height());
}

void CalibrationCurveWindow::show_extrapolation_setting() {
    // Only a stored value of exactly 1 checks the box. Any other value leaves it unchecked.
    check_box1_->setChecked(context_.workstation.calibration->exp_use_extrapolation == 1);
}

// On every show, the title is re-read from texts and the picture is redrawn. Label4 is set only
// when extrapolation is on; otherwise it keeps whatever text it had.
void CalibrationCurveWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(shown(context_.workstation.texts->txt_hardware));
    draw_graphs();
    if (context_.workstation.calibration->exp_use_extrapolation == 1)
        labels_[4]->setText(shown(linear_note(true, drawing_.exp_record.found)));
}

// Only mouse presses on the picture or on Label5 are consumed (return true). Every other event
// goes on to the default filter.
bool CalibrationCurveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == curve_view_) {
            picture_clicked();
            return true;
        }
        if (watched == labels_[5]) {
            curves_label_clicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each message becomes its own information box, shown in the given order.
void CalibrationCurveWindow::show_messages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) context_.messages.information(message);
}

// ---- Buttons ----

void CalibrationCurveWindow::refresh_clicked() {
    // The checkbox state is stored as the expiratory switch first, so the redraw uses it. Outside
    // no-device mode, a present device with attached commands has its calibration re-read, and a
    // failed re-read is a warning. An absent device gets the plug-in warning. The picture is
    // redrawn in every case.
    workstation::Workstation& ws = context_.workstation;
    workstation::set_expiratory_extrapolation(ws, check_box1_->isChecked());
    if (ws.device->link.no_device_mode == 0) {
        if (ws.device->link.device_present == 1) {
            if (commands_ != nullptr) {
                if (const auto error = workstation::reread_device_calibration(ws, *commands_))
                    context_.messages.warning(*error);
            }
        } else {
            context_.messages.warning(ws.texts->txt_make_sure_spirometer_plugged_in);
        }
    }
    draw_graphs();
}

// A failed refit is reported, but the picture is still redrawn from whatever working set remains.
void CalibrationCurveWindow::refit(int coef_count) {
    if (const auto error = workstation::refit_working_set(context_.workstation, coef_count)) {
        context_.messages.error(*error);
    }
    draw_graphs();
}

void CalibrationCurveWindow::recalibrate_clicked() {
    // This shows the recalibration messages but does not redraw the picture.
    show_messages(workstation::recalibrate(context_.workstation));
}

// A click on the picture reruns the calibration computation and redraws it.
void CalibrationCurveWindow::picture_clicked() {
    show_messages(workstation::run_calibration_computation(context_.workstation));
    draw_graphs();
}

void CalibrationCurveWindow::update_clicked() {
    // With no hooks set, hooks_.reanalysis holds default hooks.
    reanalyse_and_show(context_, hooks_.reanalysis);
}

void CalibrationCurveWindow::export_clicked() {
    const workstation::Workstation& ws = context_.workstation;
    // Only the expiratory working coefficients are exported, into the core data folder.
    if (const auto error =
            export_curve(ws.core->data_folder, working_coefficients(ws.calibration, Direction::expiratory))) {
        context_.messages.error(*error);
    }
}

void CalibrationCurveWindow::more_advanced_clicked() {
    // Does nothing until set_hooks supplies show_lookup_table.
    if (hooks_.show_lookup_table) hooks_.show_lookup_table();
}

void CalibrationCurveWindow::device_to_buffer_clicked() {
    workstation::device_to_buffer(context_.workstation);
}

void CalibrationCurveWindow::buffer_to_device_clicked() {
    workstation::Workstation& ws = context_.workstation;
    // The device must report present as exactly 1, and commands must be attached; otherwise only
    // the warning is shown.
    if (ws.device->link.device_present != 1 || commands_ == nullptr) {
        context_.messages.warning(ws.texts->txt_make_sure_spirometer_plugged_in);
        return;
    }
    if (!workstation::buffer_to_device(ws, *commands_)) context_.messages.warning(kEmptyBufferNotWritten);
}

void CalibrationCurveWindow::write_default_clicked() {
    // Returns silently, with no message, when no device commands are attached.
    if (commands_ == nullptr) return;
    workstation::write_calibration_to_device_default(context_.workstation, *commands_, context_.messages);
}

// The panel is grown before the window, so the scroll area's content already fits the new height.
// The window keeps its current width.
void CalibrationCurveWindow::curves_label_clicked() {
    to_buffer_->show();
    from_buffer_->show();
    panel_->resize(kWindowWidth, kRevealedHeight);
    resize(width(), kRevealedHeight);
    workstation::show_flow_segments(context_.workstation);
}

void CalibrationCurveWindow::extrapolation_clicked() {
    // Unlike refresh_clicked, which calls set_expiratory_extrapolation, this stores the box
    // through set_extrapolation.
    workstation::set_extrapolation(context_.workstation, check_box1_->isChecked());
}

}  // namespace spiro::calibration
