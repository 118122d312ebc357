#pragma once
// The test workflow in the running program: the toolbar, the keys, the hint line, the menu items and the
// clicks of the progress bar and its panel call the workflow; the workflow reaches the spirometer through
// the device side and the windows through the window table. The main window shows the toolbar state after
// every press and with every tick of its device timer.
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "app/device_wiring.h"
#include "app/end_probe.h"
#include "app/window_set.h"
#include "core/toolbar_state.h"
#include "platform/messages.h"
#include "platform/time_service.h"
#include "ui/testing/candle_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/posture_window.h"
#include "workstation/calibration_run.h"
#include "workstation/consultation_save.h"
#include "workstation/patient_saving.h"
#include "workstation/recording_workflow.h"
#include "workstation/stroke_automation.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::app {

class WorkflowWiring : private workstation::WorkflowDevice, private workstation::TestScreen {
  public:
    // Everything given must outlive this object. `show_about` opens the About window, to stay open.
    WorkflowWiring(workstation::Workstation& ws, platform::Messages& messages, platform::TimeService& time,
                   DeviceWiring& devices, testing::MainWindow& main_window, const WindowSet& windows,
                   std::function<void()> show_about);
    ~WorkflowWiring() override;
    WorkflowWiring(const WorkflowWiring&) = delete;
    WorkflowWiring& operator=(const WorkflowWiring&) = delete;

    workstation::TestWorkflow& workflow() { return workflow_; }
    QTimer& stroke_timer() { return timer5_; }
    // Runs a toolbar button, as its click does.
    void press(core::ToolbarButton button);
    // The same by the button's object name ("SpeedButton3"); a name of no toolbar button only shows the
    // toolbar again.
    void press(const QString& object_name);
    // Shows the toolbar state, the status line and the progress bar.
    void show_toolbar();

    // The records of hooks that a single call takes, each built by its own function, which the wiring test
    // of the running program calls and checks (tests/ui/app/hook_wiring_test.cpp).
    // The toolbar's Save of a consultation: its save context and its hooks.
    workstation::SaveContext test_save_context();
    workstation::TestSaveHooks test_save_hooks();
    // Save in work modes `full_calibration` and `quick_calibration`.
    workstation::CalibrationSaveHooks calibration_save_hooks();
    // The stroke sequencer's presses; its Start only sets `start_wanted` (the tick queues it).
    workstation::StrokeButtons stroke_buttons(bool& start_wanted);

  private:
    void save();
    // Writes `text` into the status line's state and shows it at once: it stays until something else
    // writes the status line (a save's step, a hint).
    void show_status_line(const std::string& text);
    // Save in work modes `full_calibration` and `quick_calibration`: the calibration run's save.
    void save_calibration();
    // The stored strokes' curve slots that are shown, drawn again (after a calibration re-analysis).
    void redraw_stored_curves();
    // Moves a window that would cover the main window's toolbar or status line up above them.
    void keep_clear_of_toolbar(QWidget& window);
    // workstation::WorkflowDevice
    void flush_input_queue() override { devices_.command_link().flush_input_queue(); }
    void start_streaming() override { devices_.commands().do_spiro(); }
    void bind_spirometer() override { devices_.buttons().press_read_button(); }
    void bind_climate() override { devices_.buttons().press_climate_button(); }

    // workstation::TestScreen
    void show_posture(bool caption_3d) override;
    void hide_posture() override;
    void prepare_candles() override;
    void show_candles() override;
    void set_candle_timer(bool on) override;
    void set_posture_timer(bool on) override;
    bool candles_visible() override;
    void close_candles() override;
    void show_volume_time_window() override;
    void hide_windows_for_test() override;
    void show_about() override;
    void show_patient_window() override;
    // The Settings menu item runs the Settings button's checks.
    void show_settings_window() override;
    void close_main_window() override { main_window_.close(); }
    void toolbar_changed() override { show_toolbar(); }
    // The main graph's drawing.
    void clear_left_graph() override { main_window_.main_graph().clear_left_graph(); }
    void clear_vol_time() override { main_window_.main_graph().clear_vol_time(); }
    void clear_all() override { main_window_.main_graph().clear_all(); }
    void start_live_pen(std::uint32_t colour) override { main_window_.main_graph().start_live_pen(colour); }
    void show_selected(int test, int curve, std::uint32_t colour) override {
        main_window_.main_graph().show_selected(test, curve, colour);
    }
    void draw_test_volume_time(int test, int curve, std::uint32_t colour) override {
        main_window_.main_graph().draw_test_volume_time(test, curve, colour);
    }
    void draw_test_curves(int test) override { main_window_.main_graph().draw_test_curves(test); }
    void display_pre_best(int test) override { main_window_.main_graph().display_pre_best(test); }
    void show_drawing_now() override { main_window_.main_graph().show_now(); }
    void show_best_tests(const testing::BestTests& tests) override {
        main_window_.main_graph().show_best_tests(tests);
    }
    void update_showed_graphs() override { main_window_.main_graph().update_showed_graphs(); }
    void show_test_label(int test, const std::string& text) override {
        main_window_.main_graph().show_test_label(test, text);
    }
    void show_graphic_info(bool draw) override { main_window_.main_graph().show_graphic_info(draw); }
    void refresh_best_markers(const testing::BestTestMarkers& markers) override {
        main_window_.main_graph().refresh_best_markers(markers);
    }
    void show_grade(const testing::SessionGrades& grades) override {
        main_window_.main_graph().show_grade(grades);
    }
    void draw_best_curve(int test, int curve, std::uint32_t colour) override;
    void show_mode(const std::string& header, std::uint32_t colour) override;
    void show_info(const std::string& line, std::uint32_t colour) override;
    // Restores a strip of the main graph from its clean background, writes `text` there in the report font
    // and shows `shown_width` of it (window units).
    void draw_graph_text(int x, int y, int width, int height, int shown_width, const std::string& text,
                         std::uint32_t colour);

    testing::CandleWindow* candle_window() const;
    testing::PostureWindow* posture_window() const;
    template <class Window>
    void show() {
        if (QWidget* w = windows_.get<Window>()) w->show();
    }
    // A window never made is hidden already.
    template <class Window>
    void hide() {
        if (QWidget* w = windows_.find<Window>()) w->hide();
    }

    workstation::Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    DeviceWiring& devices_;
    testing::MainWindow& main_window_;
    const WindowSet& windows_;
    std::function<void()> show_about_;
    workstation::TestWorkflow workflow_;
    EndProbe end_probe_;
    std::mt19937 random_{std::random_device{}()};  // the flames' first frames
    QTimer timer5_;        // the stroke sequencer, every 200 ms for the whole run
    QObject connections_;  // the context of every connection; destroyed first
};

}  // namespace spiro::app
