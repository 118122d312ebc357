#include "ui/testing/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "device/device_state.h"
#include "platform/cp1252.h"
#include "workstation/main_graph_actions.h"
#include "workstation/workstation.h"

namespace spiro::testing {

namespace {
QString shown_text(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}
}  // namespace

MainWindow::MainWindow(core::WindowContext& context)
    : QMainWindow(nullptr), context_(context), main_graph_(context.workstation) {
    resize(1024, 700);
    device_timer_.setObjectName(QStringLiteral("Timer1"));
    device_timer_.setInterval(100);
    command_line_timer_.setObjectName(QStringLiteral("Timer4"));
    command_line_timer_.setInterval(100);

    file_menu_ = menuBar()->addMenu(QStringLiteral("File"));
    patient_data_action_ = file_menu_->addAction(QStringLiteral("Patient Data"));
    patient_data_action_->setObjectName(QStringLiteral("PatientData1"));
    settings_action_ = file_menu_->addAction(QStringLiteral("Settings"));
    settings_action_->setObjectName(QStringLiteral("Settings1"));
    integration_action_ = file_menu_->addAction(QStringLiteral("Integration"));
    integration_action_->setObjectName(QStringLiteral("Integration1"));
    help_menu_ = menuBar()->addMenu(QStringLiteral("Help"));
    about_action_ = help_menu_->addAction(QStringLiteral("About"));
    about_action_->setObjectName(QStringLiteral("About1"));

    status_bar_view_ = new device::StatusBarView(this);
    statusBar()->addWidget(status_bar_view_, 1);

    // The graphs fill the client area; the surfaces are made at the paint box's first resize.
    paint_box_ = new platform::SurfaceView(this);
    paint_box_->setObjectName(QStringLiteral("paintbox1"));
    setCentralWidget(paint_box_);
    main_graph_.set_paint_box(paint_box_);
    // Until the graph is first on screen the window may still be laid out or maximised: each resize until
    // then builds the surfaces again for the new size. Afterwards the window keeps its size; a window to be
    // maximised keeps it once the window manager has maximised it, which it may do after the first paint.
    paint_box_->on_resize([this](int width, int height) {
        if (!size_fixed_) workstation::graph_surfaces_stale(context_.workstation);
        main_graph_.resize_paint_box(width, height);
        if (!size_fixed_ && first_painted_) QTimer::singleShot(0, this, [this] { fix_size(); });
    });
    // The graph under the pointer: the read-out, the pointer's shape and the area's hint in the status line;
    // a click shows or hides curves and picks best tests.
    paint_box_->on_mouse_move([this](int x, int y) {
        const PointerReadout r = main_graph_.mouse_move(x, y);
        paint_box_->setCursor(r.shape == PointerShape::cross ? Qt::CrossCursor : Qt::ArrowCursor);
        if (r.hint != graph_hint_) {
            graph_hint_ = r.hint;
            if (handlers_.hint) handlers_.hint(r.hint);
        }
    });
    paint_box_->on_mouse_press([this](int x, int y) { main_graph_.mouse_down(x, y, context_.messages); });
    setMouseTracking(true);
    paint_box_->on_first_paint([this] {
        first_painted_ = true;
        QTimer::singleShot(0, this, [this] { fix_size(); });
    });
    main_graph_.hooks().status_changed = [this] {
        status_bar_view_->show_state(context_.workstation.device->link);
    };

    // The bottom panel's toolbar; its hints go to the status line, not to tool tips.
    auto* bottom = new QToolBar(this);
    bottom->setMovable(false);
    bottom->setFloatable(false);
    toolbar_panel_ = new testing::ToolbarPanel(bottom);
    bottom->addWidget(toolbar_panel_);
    addToolBar(Qt::BottomToolBarArea, bottom);
    // Moves over the bottom panel pass on to the window (mouseMoveEvent), which clears the read-out.
    bottom->setMouseTracking(true);
    toolbar_panel_->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    connect(about_action_, &QAction::triggered, this, [this] {
        if (handlers_.about) handlers_.about();
    });
    connect(patient_data_action_, &QAction::triggered, this, [this] {
        if (handlers_.patient_data) handlers_.patient_data();
    });
    connect(settings_action_, &QAction::triggered, this, [this] {
        if (handlers_.settings) handlers_.settings();
    });
    connect(integration_action_, &QAction::triggered, this, [this] {
        if (handlers_.integration) handlers_.integration();
    });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (handlers_.key && text.size() == 1 && text.at(0).unicode() < 0x80) {
        handlers_.key(static_cast<char>(text.at(0).unicode()));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The long part of a hint follows a "|" (none here); the status tip is the whole hint.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (handlers_.hint)
            handlers_.hint(platform::utf8_to_cp1252(tip.section(QLatin1Char('|'), -1).toStdString()));
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    main_graph_.pointer_left();
    graph_hint_.clear();  // back over the graph, its area's hint is reported again
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::set_caption(const std::string& caption) {
    setWindowTitle(shown_text(caption));
}

void MainWindow::set_menu_captions(const std::string& file, const std::string& help,
                                   const std::string& patient_data, const std::string& settings,
                                   const std::string& about) {
    file_menu_->setTitle(shown_text(file));
    help_menu_->setTitle(shown_text(help));
    patient_data_action_->setText(shown_text(patient_data));
    settings_action_->setText(shown_text(settings));
    about_action_->setText(shown_text(about));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_before_) return;
    shown_before_ = true;
    if (handlers_.first_show) handlers_.first_show();
    // Without a window manager a window may never become active; the first show counts as an activation.
    if (handlers_.activate) handlers_.activate();
}

void MainWindow::show_maximised(std::function<QRect()> available) {
    maximise_wanted_ = true;
    available_ = std::move(available);
    showMaximized();
}

void MainWindow::fix_size() {
    if (size_fixed_) return;
    if (maximise_wanted_) {
        if (!isMaximized()) return;
        // Maximised as the window manager answered: the window (with the frame it was given) covers the
        // screen's available area. Until then the window manager has not answered yet.
        const QRect area = available_ ? available_() : QRect();
        const QRect frame = frameGeometry();
        if (area.isValid() && (frame.width() < area.width() || frame.height() < area.height())) return;
        size_fixed_ = true;
        return;
    }
    size_fixed_ = true;
    setFixedSize(size());
}

namespace {
constexpr int kMaximiseRequests = 10;  // a window manager that keeps refusing is not asked for ever
constexpr Qt::WindowStates kPlaced = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
}  // namespace

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A window to be maximised that the window manager shows normal after all (it gave the maximise up, or
    // the user asked it to) is maximised again: the window keeps the bounds it was first given.
    if (event->type() == QEvent::WindowStateChange && maximise_wanted_ && !(windowState() & kPlaced) &&
        maximise_requests_ < kMaximiseRequests) {
        ++maximise_requests_;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !(windowState() & kPlaced))
                setWindowState(windowState() | Qt::WindowMaximized);
        });
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && handlers_.activate)
        handlers_.activate();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (handlers_.close_request && !handlers_.close_request()) {
        event->ignore();
        return;
    }
    event->accept();
    main_graph_.free_fast_surfaces();
}

}  // namespace spiro::testing
