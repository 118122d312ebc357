#pragma once
// The application shell: creates the main window (whose creation runs start-up) and shows it before any other
// window is built; each other window of the window table is made once, when it is first needed (first shown
// or first looked up), and then placed, fitted into the screen and wired as if it had existed all along. The
// windows that must exist for the whole run are made right after the main window's first paint. Runs start-up
// and shut-down (workstation::Lifecycle) for the main window, and the one-shot command-line import. `main`
// owns one; tests build their own with scripted messages.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_wiring.h"
#include "app/window_set.h"
#include "app/window_table.h"
#include "app/workflow_wiring.h"
#include "core/command_line_import.h"
#include "ui/core/settings_window.h"
#include "ui/core/window_context.h"
#include "ui/testing/main_window.h"
#include "workstation/lifecycle.h"

namespace spiro::patients {
class PatientWindow;
}
namespace spiro::predicted {
class InterpretationWindow;
}
namespace spiro::report {
class ReportWindow;
}
namespace spiro::testing {
class VolumeTimeWindow;
}

namespace spiro::app {

struct ShellOptions {
    std::filesystem::path data_folder;   // see core/data_folder.h
    std::vector<std::string> arguments;  // the program's parameters, without its name
    // The simulated devices to attach instead of the real ones (see app/hid_backend.h); none: real devices.
    std::optional<std::string> simulator;
};

class Shell : public workstation::LifecycleWindows, public core::ImportWindows, public DeviceWindows {
  public:
    // `on_exit` runs once closing the main window was accepted (the program quits its event loop).
    Shell(workstation::Workstation& workstation, platform::Messages& messages, platform::TimeService& time,
          ShellOptions options, std::function<void()> on_exit);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates the main window (its creation runs the start-up), wires the device side and shows the main
    // window; after its first paint complete_start() runs.
    void start();
    // What follows the main window's first paint: the devices attached now are looked for and the device
    // side's timers started (the window shows first, the spirometer a few milliseconds later), then the
    // resident windows are made. The devices are looked for once; tests that run without painting call it.
    void complete_start();
    // Makes the windows that must exist for the whole run, unless they exist: the settings window (its
    // timer follows the climate readings all the time; its creation lets device negotiation run) with the
    // diagnostics window (its timer counts the samples; the settings window fills its edits), the patient
    // window (its creation lets the command-line import run) and the About window (its creation lets the
    // device timer show it once). start() runs it after the main window's first paint; tests that run
    // without painting call it themselves.
    void create_resident_windows();

    testing::MainWindow& main_window() { return *main_window_; }
    // The screen area every window is kept inside, given before start(); by default the available area of
    // the window's screen. Tests give a small screen of their own.
    void set_available_area(std::function<QRect(const QWidget&)> available) {
        available_area_ = std::move(available);
    }
    // The window of a class (`window<report::ReportWindow>()`), made now if it does not exist yet.
    template <class Window>
    Window* window() const {
        return windows_by_class_.get<Window>();
    }
    const WindowSet& windows() const { return windows_by_class_; }
    // The window of a form variable ("Form13"), made now if it does not exist yet; nullptr for a form
    // variable of no window: for tests, which find windows by the names of the text table.
    QWidget* window(std::string_view form);
    // The form variables in the order their windows were created.
    const std::vector<std::string>& creation_log() const { return creation_log_; }
    workstation::Lifecycle& lifecycle() { return lifecycle_; }
    // The device side; none before start().
    DeviceWiring* devices() { return devices_.get(); }
    // The test workflow of the toolbar; none before start().
    WorkflowWiring* workflow() { return workflow_.get(); }

    // workstation::LifecycleWindows
    void start_device_timer() override;
    void apply_window_state() override;
    void apply_captions() override;
    void start_command_line_timer() override;
    bool remember_positions() override;
    void store_window_positions() override;
    void stop_for_exit() override;

    // core::ImportWindows
    void set_main_caption(const std::string& caption) override;
    void prepare_patient_window() override;
    void show_patient_window() override;
    void import_patient_file(const std::string& path) override;
    void close_patient_window() override;

    // DeviceWindows
    void show_service_window(device::ServiceWindow window) override;
    void show_about() override;
    std::optional<std::string> save_settings() override;
    void show_weather_gauges(const device::GaugeValues& values) override;
    void flow_monitor_report(const device::RingSlot& slot) override;
    void show_calibration_coefficients() override;
    void refresh_hardware_page() override;
    void clear_hardware_texts() override;

    // What the command-line timer (`Timer4`, every 100 ms) runs: the practice system's import once its
    // gates open. Tests that run the program in virtual time call it in place of the timer.
    void command_line_tick();

  private:
    // Creates the window of an entry, adds it to the set and wires it.
    QWidget* create_window(const WindowEntry& entry);
    void connect_main_window();
    // What every window but the main window takes when it is made: its place, its fit into the screen and
    // its links; connect_to_devices once the device side exists.
    void connect_window(QWidget& window, const WindowEntry& entry);
    void connect_to_devices(QWidget& window);
    // The composite window draws the main graph's volume-time picture; the caption the graph gave before
    // it existed is kept for it.
    void connect_composite_window(testing::VolumeTimeWindow& composite);
    // The patient window, made now if it does not exist yet.
    patients::PatientWindow& patient_window();
    void connect_devices();
    // The window of a form variable if it exists; never makes one.
    QWidget* created_window(std::string_view form) const;
    // The settings window's hooks and its Calibration page's (shell_settings_window.cpp).
    void connect_settings_window(core::SettingsWindow& settings);
    void connect_calibration_page(core::SettingsWindow& settings);
    // The settings file written at a person's request (the Calibration page): it replaces a file start-up
    // could not read, where the program's own save_settings leaves it alone.
    std::optional<std::string> save_settings_as_user();
    // What the patient window does to the main window and the windows beside it (MainWindowLink).
    void connect_patient_window();
    void connect_interpretation_window(predicted::InterpretationWindow& comment);
    void connect_report_window(report::ReportWindow& report_window);
    // Puts a window at its remembered position (slot), keeps it inside the screen from then on and lets it
    // open in front of a shown window that stays on top.
    void place_window(QWidget& window, int slot);
    // The main window's menus, toolbar hints and captions and status texts from the text table: at the first
    // show and again when the integration window's language button changed the texts.
    void apply_main_window_texts();
    bool close_requested();

    workstation::Workstation& ws_;
    platform::Messages& messages_;
    core::WindowContext context_;
    ShellOptions options_;
    std::function<void()> on_exit_;
    workstation::Lifecycle lifecycle_;
    std::function<QRect(const QWidget&)> available_area_;  // empty: the window's screen
    std::vector<std::unique_ptr<QWidget>> windows_;  // creation order; destroyed in reverse at the end
    WindowSet windows_by_class_;
    std::vector<std::string> creation_log_;
    std::string composite_caption_;             // the main graph's caption of a composite window not made yet
    std::unique_ptr<DeviceWiring> devices_;     // destroyed before the windows
    std::unique_ptr<WorkflowWiring> workflow_;  // destroyed before the device side
    testing::MainWindow* main_window_ = nullptr;
    bool maximised_ = false;
};

}  // namespace spiro::app
