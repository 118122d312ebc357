#pragma once
// The one-shot command-line import: a 100 ms message timer, enabled at every activation of the main window,
// that acts once per run when the program may import (not closing, an attached spirometer has finished its
// negotiation, the patient window exists) and hands the import file to the patient window.
#include <string>

#include "core/command_line.h"
#include "platform/messages.h"

namespace spiro::core {

// The gates of the tick, as values at the moment of the tick.
struct ImportGates {
    bool app_closing = false;
    bool device_negotiating = false;  // a spirometer with device memory in use is attached and not ready
    bool patient_window_ready = false;
};

// What the import does through the windows; the patient window provides it.
class ImportWindows {
  public:
    virtual ~ImportWindows() = default;
    virtual void set_main_caption(const std::string& caption) = 0;
    // Empties and refills the patient window's pick lists from the list files of the data folder, and sets
    // its page captions.
    virtual void prepare_patient_window() = 0;
    virtual void show_patient_window() = 0;
    virtual void import_patient_file(const std::string& path) = 0;
    virtual void close_patient_window() = 0;
};

// The message shown when the first parameter is not "import" (Windows-1252).
std::string wrong_parameters_text(const CommandLine& line);

// One tick of the timer. Returns true when it acted (at most once per run).
bool command_line_timer_tick(CommandLine& line, const ImportGates& gates,
                             const std::string& import_caption_text, platform::Messages& messages,
                             ImportWindows& windows);

}  // namespace spiro::core
