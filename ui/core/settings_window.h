#pragma once
// Form13: the settings. Its pages show and edit the settings record (practice, display, adjust percentages,
// hardware, calibration options, folders); showing reloads settings.spi, closing stores every control (all
// or nothing) and writes the file. A 500 ms timer follows a climate device or weather station, also while
// the window is hidden. The Folders page starts the database backup and repair. Created once at start-up,
// shown and hidden, kept until the program ends.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/settings_form.h"
#include "ui/core/decay_cutoff_edits.h"
#include "ui/core/window_context.h"
#include "workstation/calibration_page.h"

class QButtonGroup;
class QFormLayout;
class QPlainTextEdit;

namespace spiro::core {

class SettingsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsWindow(core::WindowContext& context);

    // Hooks other windows provide: the factory window, the database repair, the charge-rate command, and
    // closing the candle window when it shows. The program gives every one (Shell::connect_settings_window).
    struct Hooks {
        std::function<void()> show_factory_window;
        std::function<void()> close_candle_window;
        std::function<void()> database_fix;
        std::function<void(int charge_rate)> set_power;
        // Company.lst into the patient window's company filter (in `testing`, before the window shows).
        std::function<void()> load_company_filter;
        // The calibration-curve viewer's extrapolation box from the stored switch, whenever the controls
        // are filled.
        std::function<void()> fill_extrapolation_box;
        // The tests folder was changed by a store of the form: an open patient window shows no patient of
        // the folder before.
        std::function<void()> tests_folder_changed;
    };
    void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& hooks() const { return hooks_; }
    // The folder dialog, replaceable for tests: the folder chosen from `start` (UTF-8 paths), or nothing
    // when cancelled. None: the system's folder dialog.
    using FolderDialog = std::function<std::optional<std::string>(const std::string& start)>;
    void set_folder_dialog(FolderDialog dialog) { folder_dialog_ = std::move(dialog); }
    // The diagnostics window's decay-cutoff edits, filled on show and stored on close (none: the two
    // settings keep their values).
    void set_decay_cutoff_edits(DecayCutoffEdits* edits) { decay_edits_ = edits; }

    // The main window's Settings button and menu item.
    void settings_button();
    // Reloads settings.spi and fills the controls.
    void show_settings();
    // Stores every control and writes the settings file (the user's save: it replaces a file start-up could
    // not read); the conversion message on a bad entry. True when the file holds the settings now.
    bool store_and_save(StoreScope scope = StoreScope::everything);
    // The device identity boxes of the hardware page; empty while no spirometer is attached.
    void update_display();
    // The hardware page's identity boxes emptied (the spirometer went away).
    void clear_hardware_texts();
    // The print grid colour box shows the stored `grid_colour` (the main window's Print sets it).
    void show_grid_colour();
    // One tick of the ambient timer.
    void ambient_tick();
    // Runs the backup into `folder` (the button asks for it first).
    void backup_into(const std::string& folder);

    QTimer& ambient_timer() { return timer_; }

    // The Calibration page's handlers; the program gives them the main window, the viewer and the device.
    workstation::CalibrationPage& calibration_page() { return calibration_page_; }
    // Fills the hidden coefficient group and appends the device's normal set to Memo2.
    void show_calibration_coefficients();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_pages();
    // The pages, each in its own file: settings_display_page.cpp (Practice, Display),
    // settings_hardware_page.cpp (Adjust%, Hardware), settings_calibration_page.cpp,
    // settings_folders_page.cpp.
    QWidget* build_practice_page();
    QWidget* build_display_page();
    QWidget* build_adjust_page();
    QWidget* build_hardware_page();
    QWidget* build_calibration_page();
    QWidget* build_folders_page();
    // The Calibration page's buttons, tips picture, hidden coefficient group and Memo2.
    void build_calibration_controls(QWidget* page, QFormLayout* layout);
    void fill_controls();
    SettingsForm form_from_controls() const;
    void restart_warning();
    void spin_changed(int index, int step);
    // One ambient box's text (spins_[index]) from its settings field at a tick of the ambient timer.
    void show_ambient_value(std::size_t index, std::int32_t value, bool following);
    void gesture(GestureTarget target);
    void browse(QLineEdit* edit);
    SettingsEnvironment environment() const;

    core::WindowContext& context_;
    Hooks hooks_;
    FolderDialog folder_dialog_;
    DecayCutoffEdits* decay_edits_ = nullptr;
    SettingsForm form_;
    FactoryGesture gesture_;
    QTimer timer_;  // Timer1
    QTabWidget* pages_ = nullptr;
    // Practice and display (objectNames Edit31, Edit32, JvEdit3, JvEdit4, Edit6, Edit3).
    QLineEdit *doctor_first_name_, *doctor_last_name_, *phone_, *email_, *doctor_, *operator_;
    QComboBox *language_, *reference_, *colours_;
    std::array<QLineEdit*, 4> spins_{};     // JvSpinEdit1 .. 4
    std::array<QLabel*, 3> conversions_{};  // pressure, room and flow temperature labels
    // Whether a spin edit's text changed since its last key release was taken: a release that changed
    // nothing (the Enter that closed the conversion message, Shift, an arrow key) is not taken again, so a
    // text that is not a number is reported once per edit and the user stays in the field to correct it.
    // Every one of the four is live: what is typed reaches the settings at once.
    std::array<bool, 4> spin_edited_{};
    // Whether a person typed into a spin edit (or pasted) and the settings do not hold it yet: the ambient
    // timer leaves such a box alone unless it follows a reading.
    std::array<bool, 4> typed_{};
    QCheckBox* read_weather_ = nullptr;  // CheckBox16
    struct Check {
        QCheckBox* box;
        bool SettingsForm::*field;
    };
    std::vector<Check> checks_;
    QButtonGroup *interpretation_, *under18_, *unit_type_, *spiro_mode_, *charge_rate_;
    // Adjust%.
    std::array<QLineEdit*, kAdjustEdits> adjust_{};
    // Hardware.
    QGroupBox* device_box_ = nullptr;
    QLineEdit *serial_box_, *model_box_, *firmware_box_, *date_box_, *bytes_box_, *oem_box_;
    QLabel* charge_current_ = nullptr;
    // Calibration.
    QLabel *calibrated_, *checked_;
    workstation::CalibrationPage calibration_page_;
    std::array<std::array<QLabel*, 4>, 8> coefficient_labels_{};
    QPlainTextEdit* calibration_memo_ = nullptr;  // Memo2
    // Folders (Edit24, Edit28, Edit29).
    QLineEdit *tests_folder_, *calibrations_folder_, *reports_folder_;
};

}  // namespace spiro::core
