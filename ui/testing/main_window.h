#pragma once
// Form1: the main window. Created first and kept until the program ends; closing it ends the program.
// Its start-up and shut-down work is done by workstation::Lifecycle; the window reports its first show,
// activations and close requests to whoever runs the lifecycle (the application shell).
#include <QMainWindow>
#include <QTimer>
#include <functional>

#include "ui/core/window_context.h"
#include "ui/device/status_bar_view.h"
#include "ui/platform/surface_view.h"
#include "ui/testing/main_graph.h"
#include "ui/testing/toolbar_panel.h"

class QAction;
class QMenu;

namespace spiro::testing {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(core::WindowContext& context);

    // What the window's events and menu items call; the program gives every one (the shell and the
    // workflow's wiring), and its wiring test checks that none is left empty.
    struct Handlers {
        std::function<void()> first_show;
        std::function<void()> activate;
        std::function<bool()> close_request;  // false refuses the close
        // The key handler (`FormKeyPress`): each typed character.
        std::function<void(char)> key;
        // The hint handler (`show_hint`): the hint of the control under the mouse (Windows-1252).
        std::function<void(const std::string&)> hint;
        // The menu items `About1`, `PatientData1`, `Settings1` and `Integration1` (the practice-system link
        // settings).
        std::function<void()> about;
        std::function<void()> patient_data;
        std::function<void()> settings;
        std::function<void()> integration;
    };
    void on_first_show(std::function<void()> handler) { handlers_.first_show = std::move(handler); }
    void on_activate(std::function<void()> handler) { handlers_.activate = std::move(handler); }
    void on_close_request(std::function<bool()> handler) { handlers_.close_request = std::move(handler); }
    void on_key(std::function<void(char)> handler) { handlers_.key = std::move(handler); }
    void on_hint(std::function<void(const std::string&)> handler) { handlers_.hint = std::move(handler); }
    void on_about(std::function<void()> handler) { handlers_.about = std::move(handler); }
    void on_patient_data(std::function<void()> handler) { handlers_.patient_data = std::move(handler); }
    void on_settings(std::function<void()> handler) { handlers_.settings = std::move(handler); }
    void on_integration(std::function<void()> handler) { handlers_.integration = std::move(handler); }
    const Handlers& handlers() const { return handlers_; }

    // Captions from the text table (Windows-1252 texts).
    void set_caption(const std::string& caption);
    void set_menu_captions(const std::string& file, const std::string& help, const std::string& patient_data,
                           const std::string& settings, const std::string& about);

    QTimer& device_timer() { return device_timer_; }              // Timer1, 100 ms
    QTimer& command_line_timer() { return command_line_timer_; }  // Timer4, 100 ms
    // The device part of the status bar: hardware lamp, its text and the status texts.
    device::StatusBarView& status_bar_view() { return *status_bar_view_; }
    // The toolbar of the bottom panel (`Panel1`).
    testing::ToolbarPanel& toolbar_panel() { return *toolbar_panel_; }
    // The graphs of the client area, drawn off-screen and shown by the paint box `paintbox1`.
    testing::MainGraph& main_graph() { return main_graph_; }
    platform::SurfaceView& paint_box() { return *paint_box_; }
    // Shows the window maximised ("Fit to screen"). The window manager answers the maximise when it will,
    // before or after the first paint; the window stays free to be maximised until it fills `available` (the
    // screen's available area) maximised, and asks again when the window manager gives the maximise up.
    void show_maximised(std::function<QRect()> available);
    // Keeps the window at the size its graphs were first shown at (after the first paint of the paint box):
    // a window shown normal takes that size as its fixed size. A window to be maximised takes no fixed size
    // (equal minimum and maximum sizes stop a window manager from maximising it, and make one that has just
    // maximised it give the maximise up); its size counts as kept once it fills the screen maximised, and
    // until then each resize lays the graphs out again for the new size.
    void fix_size();
    // Whether the graphs keep their size from now on (fix_size has taken the size).
    bool size_fixed() const { return size_fixed_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // The pointer over the window or its bottom panel, outside the graph: the read-out values disappear. The
    // bottom panel tracks the pointer so that its moves reach the window.
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    core::WindowContext& context_;
    QTimer device_timer_;
    QTimer command_line_timer_;
    device::StatusBarView* status_bar_view_ = nullptr;
    testing::ToolbarPanel* toolbar_panel_ = nullptr;
    testing::MainGraph main_graph_;
    platform::SurfaceView* paint_box_ = nullptr;
    QMenu* file_menu_ = nullptr;
    QMenu* help_menu_ = nullptr;
    QAction* patient_data_action_ = nullptr;
    QAction* settings_action_ = nullptr;
    QAction* integration_action_ = nullptr;
    QAction* about_action_ = nullptr;
    std::string graph_hint_;  // the hint of the graph area under the pointer, as last reported
    bool shown_before_ = false;
    bool size_fixed_ = false;
    bool first_painted_ = false;
    bool maximise_wanted_ = false;
    int maximise_requests_ = 0;         // the times the maximise was asked again
    std::function<QRect()> available_;  // the screen's available area, for a window to be maximised
    Handlers handlers_;
};

}  // namespace spiro::testing
