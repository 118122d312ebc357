/*
 * Carries the connect negotiation's calls over to the program. Memo lines go to the diagnostics
 * memo. Status text, progress and toolbar buttons go through the workstation's state functions.
 * Window work goes through DeviceWindows, save errors through the message boxes, and the date
 * through the time service. The host keeps only references and holds no state of its own.
 */
#include "app/negotiation_host.h"

#include "core/core_state.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "workstation/status_texts.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::app {

ProgramNegotiationHost::ProgramNegotiationHost(workstation::Workstation& ws, platform::Messages& messages,
                                               platform::TimeService& time, device::DeviceLink& link,
                                               DiagnosticsMemo& memo, DeviceWindows& windows)
    : ws_(ws), messages_(messages), time_(time), link_(link), memo_(memo), windows_(windows) {}

void ProgramNegotiationHost::show_about_when_not_shown() {
    // show_about_once() goes through this too, adding only its command-line check.
    if (workstation::take_automatic_about_showing(ws_)) windows_.show_about();
}

void ProgramNegotiationHost::show_about_once() {
    // In any command-line mode other than 0, the About window is never shown automatically.
    if (ws_.core->command_line.command_line_mode == 0) show_about_when_not_shown();
}

void ProgramNegotiationHost::set_status_text(std::string_view text, bool blue) {
    workstation::show_status_line(ws_, text, blue);
}

void ProgramNegotiationHost::set_progress(int percent) {
    workstation::set_status_progress(ws_, percent);
}

void ProgramNegotiationHost::set_button_enabled(device::ToolbarButton button, bool enabled) {
    workstation::set_toolbar_button(ws_.testing->toolbar, button, enabled);
}

void ProgramNegotiationHost::save_settings() {
    // A failed save is shown as an error message. A successful one says nothing.
    if (const auto error = windows_.save_settings()) messages_.error(*error);
}

std::chrono::year_month_day ProgramNegotiationHost::today() {
    const platform::LocalDateTime now = time_.local_now();
    // The local time's fields are passed on unchecked, with month and day cast to unsigned.
    return std::chrono::year_month_day{std::chrono::year{now.year},
                                       std::chrono::month{static_cast<unsigned>(now.month)},
                                       std::chrono::day{static_cast<unsigned>(now.day)}};
}

std::string ProgramNegotiationHost::locale_country_line() {
    // The name and the numeric code are joined by one space, so name "X" with code 49 gives "X
    // 49".
    return ws_.core->locale_country_name + " " + std::to_string(ws_.core->locale_country_code);
}

}  // namespace spiro::app
