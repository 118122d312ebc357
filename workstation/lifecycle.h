#pragma once
// Start-up and shut-down of the program: the main window's creation, first show, activation and closing, as
// one object with seams. The seams reach what other subsystems own (the settings file, the calibration files,
// the language file) and what only the windows can do (timers, captions, window positions); every test
// builds its own with fakes. Everything here runs on the user-interface thread.
//
// A start-up error (a folder that cannot be created, an unreadable settings or calibration file) is shown
// and start-up goes on: each seam leaves its part at the defaults when it fails.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/time_service.h"

namespace spiro::workstation {

struct Workstation;

// File work done for start-up and shut-down by other subsystems. Each returns an error text, or nothing.
struct LifecycleFiles {
    // Loads the data folder's settings.spi: a missing file gives the defaults and is written at once; the
    // tests, calibrations and reports folders are derived and created. On an error the settings are the
    // defaults.
    std::function<std::optional<std::string>()> load_settings;
    std::function<std::optional<std::string>()> save_settings;
    // service.conf of the data folder (a missing file gives no values and no message).
    std::function<std::optional<std::string>()> load_service_settings;
    // calibration.cal into the working set, then default.cal checked for reading; returns the messages to
    // show. On an error the built-in set is the working set.
    std::function<std::vector<std::string>()> load_calibrations;
    // The language file of the settings, when the language is not English and the file exists.
    std::function<std::optional<std::string>()> load_language_file;
};

// What start-up and shut-down do to the windows and timers. The main window provides it.
class LifecycleWindows {
  public:
    virtual ~LifecycleWindows() = default;
    virtual void start_device_timer() = 0;        // the 100 ms device negotiation timer
    virtual void apply_window_state() = 0;        // maximised when the settings say fit to screen
    virtual void apply_captions() = 0;            // captions and hints from the text table
    virtual void start_command_line_timer() = 0;  // the one-shot command-line import timer
    virtual bool remember_positions() = 0;
    virtual void store_window_positions() = 0;  // each window's left and top into its settings slot
    virtual void stop_for_exit() = 0;           // unbind the device, stop every timer, end the test loop
};

class Lifecycle {
  public:
    Lifecycle(Workstation& workstation, platform::Messages& messages, platform::TimeService& time,
              LifecycleFiles files, LifecycleWindows& windows);

    // The main window's creation: start values, data folder, command line, settings, device timer,
    // calibrations, language file. `arguments` are the program's parameters without its name.
    void create(const std::filesystem::path& data_folder, const std::vector<std::string>& arguments);
    // The main window's first show: captions, calibrations read again.
    void first_show();
    // Every activation of the main window: the one-shot command-line timer.
    void activate();
    // Closing the main window: positions and settings saved first, then the question before unsaved work is
    // discarded. Returns true when closing goes ahead; the program is then stopped (app_closing 1).
    bool close();

    const LifecycleFiles& files() const { return files_; }

  private:
    void report(const std::optional<std::string>& error);
    void report(const std::vector<std::string>& messages);
    void set_start_values();

    Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    LifecycleFiles files_;
    LifecycleWindows& windows_;
};

}  // namespace spiro::workstation
