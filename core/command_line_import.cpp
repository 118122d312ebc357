/*
 * Runs the command-line import at most once per run. Each timer tick waits for the gates, then
 * marks the import done and either reports wrong parameters or checks the import file, prepares
 * the patient window and hands the file to it.
 */
#include "core/command_line_import.h"

#include "core/file_exists.h"
#include "platform/cp1252.h"

namespace spiro::core {

std::string wrong_parameters_text(const CommandLine& line) {
    std::string text = "Import Parmaters Incorrect.\r\n";
    // All six slots are listed, empty ones included, each converted to Windows-1252 and ended with
    // CRLF.
    for (int i = 0; i < CommandLine::kMaxParameters; ++i) {
        text += "Par" + std::to_string(i + 1) + ": " +
                platform::utf8_to_cp1252(line.given[static_cast<std::size_t>(i)]) + "\r\n";
    }
    return text;
}

bool command_line_timer_tick(CommandLine& line, const ImportGates& gates,
                             const std::string& import_caption_text, platform::Messages& messages,
                             ImportWindows& windows) {
    // A blocked tick marks nothing and returns false, so a later tick tries again.
    if (gates.app_closing || gates.device_negotiating || !gates.patient_window_ready) return false;
    if (line.command_line_done != 0) return false;
    // This is marked before any work, so a wrong command or a missing file still ends the ticks.
    line.command_line_done = 1;

    const bool has_parameters = line.command_line_mode == 1;
    if (has_parameters && line.param_command != "import") messages.error(wrong_parameters_text(line));
    if (!has_parameters || line.param_command != "import") return true;

    windows.set_main_caption(import_caption_text);
    const std::string& file = line.param_import_file;
    line.import_file_found = file_exists(file) ? 1 : 0;
    // "calibration" as the import file names no file; it only keeps the message away.
    if (!line.import_file_found && !is_keyword(file, "calibration")) {
        messages.error("Cannot find file: " + platform::utf8_to_cp1252(file));
    }
    // The window is prepared even when the import file is missing.
    windows.prepare_patient_window();
    if (!line.import_file_found) return true;

    windows.show_patient_window();
    windows.import_patient_file(file);
    if (line.param_form == "formoff") windows.close_patient_window();
    return true;
}

}  // namespace spiro::core
