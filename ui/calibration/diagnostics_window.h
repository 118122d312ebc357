#pragma once
// Form19, "Diagnostics": the service window of the device and the calibration, for the maker's engineers.
// Ten pages: Comms (the device-line memo, the sample counters, temperature and climate, the access code),
// Advertising (the advertising file), Other (decay cutoff, extrapolation, Save Settings), EEPROM (the radio
// base's image and the device calibration sets), "st", the calibration run's labels, older devices, the
// regression workbench, the calibration fit step by step, and the motion-channel dump with the LED command.
// The pages show state and call the logic (calibration/, workstation/diagnostics_operations.h).
//
// Created once at start-up, shown and hidden, kept until the program ends; it stays on top. The device
// commands arrive once the device side exists (attach_devices); until then the device buttons do nothing.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "calibration/advert_record.h"
#include "calibration/expression_evaluator.h"
#include "calibration/fit_steps.h"
#include "calibration/regression_workbench.h"
#include "device/calibration_block.h"
#include "device/command_link.h"
#include "device/device_commands.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/threaded_timer.h"
#include "ui/core/decay_cutoff_edits.h"
#include "ui/core/window_context.h"

namespace spiro::calibration {

class DiagnosticsWindow : public QWidget, public device::CommsLog, public core::DecayCutoffEdits {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kSampleTimerInterval{1000};
    static constexpr int kMemoLines = 1000;

    explicit DiagnosticsWindow(core::WindowContext& context);
    ~DiagnosticsWindow() override;

    // The device command routines of the running program (none: the device buttons do nothing).
    void attach_devices(device::DeviceCommands* commands) { commands_ = commands; }
    // The windows it opens; the program gives both (connect_calibration_viewer).
    struct Hooks {
        // Shows and redraws the calibration-curve viewer after a fit step changed the working set.
        std::function<void()> show_curve_viewer;
        // The memo window (Form38) with its replay of the loaded consultation, from the button beside the
        // device-line memo.
        std::function<void()> show_memo_window;
    };
    void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& hooks() const { return hooks_; }

    // The device-line memo: one line of the device routines or the negotiation (keeps the newest 1000).
    void add_line(std::string_view line) override;
    // The decay-cutoff edits of the Other page, which the settings window fills and stores.
    void set_decay_cutoff_texts(const std::string& flow, const std::string& time) override;
    std::string decay_cutoff_flow_text() const override;
    std::string decay_cutoff_time_text() const override;

    // Label3: "sample rate: " and the rate, from the negotiation.
    void show_sample_rate(std::string_view text);
    // `JvTimer1`: the count of the last second into the red label, then the count starts again.
    void sample_timer_tick();

    // What "Splash Screen" does after its dialog: the picture `file` is checked and kept, or refused with
    // its message.
    void choose_picture_file(const QString& file);

    bool diagnostics_shown() const { return diagnostics_shown_; }
    const AdvertPicture& advert_picture() const { return picture_; }
    const RegressionWorkbench& workbench() const { return bench_; }
    const FitSteps& fit_steps() const { return steps_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The pages: Comms in diagnostics_window.cpp, Advertising and Other in diagnostics_settings_pages.cpp,
    // EEPROM, older devices and Motion in diagnostics_device_pages.cpp, the workbench and the fit steps in
    // diagnostics_fit_pages.cpp.
    QWidget* build_comms_page();
    QWidget* build_advert_page();
    QWidget* build_other_page();
    QWidget* build_eeprom_page();
    QWidget* build_old_device_page();
    QWidget* build_workbench_page();
    QWidget* build_fit_page();
    QWidget* build_motion_page();

    // Comms
    void access_code_entered(bool small_button);
    void temperature_clicked();
    void read_climate_clicked();
    void write_climate_clicked();
    // Advertising
    void splash_screen_clicked();
    void save_advert_clicked();
    // Other
    void extrapolation_clicked();
    void save_settings_clicked();
    // EEPROM
    void show_radio_base_image();
    void show_set(const device::DeviceCoefficients& ecoef, const device::DeviceCoefficients& icoef);
    // Older devices
    void show_old_calibration();
    // Workbench
    void grid_to_bench();
    void bench_to_grid();
    void stop_at(const WorkbenchStop& stop);
    void fit_clicked();
    void copy_clicked();
    void paste_clicked();
    void send_to_ecoefs_clicked();
    void row_helper(const std::function<std::optional<WorkbenchStop>()>& helper);
    void calvals_write_clicked();
    void calvals_read_clicked();
    // Fit steps
    void setup_values_clicked();
    void fit_step_clicked();
    void calibrate_clicked();
    void new_ecalibrate_clicked();
    void show_fit_matrices();
    // Tenth page
    void motion_dump_clicked();
    void led_clicked();

    QPushButton* button(const char* name, const QString& caption, void (DiagnosticsWindow::*slot)());
    void error_message(const std::string& text);

    core::WindowContext& context_;
    device::DeviceCommands* commands_ = nullptr;
    Hooks hooks_;
    bool diagnostics_shown_ = false;

    QTabWidget* pages_;
    // Comms
    QPlainTextEdit* comms_memo_;
    QLabel* samples_label_;
    QLabel* sample_rate_label_;
    QLabel* second_count_;
    QPushButton* temp_button_;
    QLabel* climate_labels_[3];
    QLineEdit* access_code_;
    // Advertising
    QGroupBox* advert_group_;
    QGroupBox* advert_second_group_;
    QLabel* picture_panel_;
    QLineEdit* company_edit_;
    QLineEdit* product_edit_;
    QLineEdit* website_edit_;
    AdvertPicture picture_;
    // Other
    QGroupBox* decay_group_;
    QGroupBox* extrapolation_group_;
    QLineEdit* decay_flow_edit_;
    QLineEdit* decay_time_edit_;
    QPushButton* extrapolation_button_;
    // EEPROM
    QTableWidget* eeprom_grid_;
    QPlainTextEdit* set_memo_;
    // Older devices
    QPlainTextEdit* old_memo_;
    // Workbench
    RegressionWorkbench bench_;
    std::unique_ptr<ExpressionEvaluator> evaluator_;
    QTableWidget* bench_grid_;
    QLineEdit* formula_edit_;
    QPlainTextEdit* result_memo_;
    QLabel* term_count_label_;
    QLabel* correlation_label_;
    QPlainTextEdit* coefficient_memo_;
    QPlainTextEdit* term_memo_;
    // Fit steps
    FitSteps steps_;
    QTableWidget* k_grid_;
    QTableWidget* v_grid_;
    QTableWidget* kt_grid_;
    QTableWidget* ktk_grid_;
    QTableWidget* inverse_grid_;
    QTableWidget* m_grid_;
    QTableWidget* solution_grid_;
    QPlainTextEdit* fit_memo_;
    QPlainTextEdit* calibrate_memo_;
    // Tenth page
    QPlainTextEdit* motion_memo_;
    std::mt19937 random_{std::random_device{}()};

    platform::QtUiDispatcher dispatcher_;
    platform::ThreadedTimer sample_timer_;
};

}  // namespace spiro::calibration
