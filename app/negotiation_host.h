#pragma once
// The program around the connect negotiation: its memo lines go to the diagnostics memo, its status text,
// progress and toolbar buttons into the state the main window shows, the climate side is bound through the
// device link, and the settings file, the About window, the settings window's hardware page and its
// coefficient display through the windows.
#include <chrono>
#include <string>
#include <string_view>

#include "app/device_windows.h"
#include "app/diagnostics_memo.h"
#include "device/device_link.h"
#include "device/device_negotiation.h"
#include "platform/messages.h"
#include "platform/time_service.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::app {

class ProgramNegotiationHost : public device::NegotiationHost {
  public:
    // All references must outlive the host.
    ProgramNegotiationHost(workstation::Workstation& ws, platform::Messages& messages,
                           platform::TimeService& time, device::DeviceLink& link, DiagnosticsMemo& memo,
                           DeviceWindows& windows);

    // The device timer's first step: with no spirometer present, the About window is shown once.
    void show_about_when_not_shown();

    void memo(std::string_view line) override { memo_.add_line(line); }
    void set_status_text(std::string_view text, bool blue) override;
    void set_progress(int percent) override;
    void set_button_enabled(device::ToolbarButton button, bool enabled) override;
    void refresh_hardware_page() override { windows_.refresh_hardware_page(); }
    void show_sample_rate(std::string_view text) override { memo_.show_sample_rate(text); }
    void show_calibration_coefficients() override { windows_.show_calibration_coefficients(); }
    void save_settings() override;
    void show_about_once() override;
    void clear_hardware_texts() override { windows_.clear_hardware_texts(); }
    void bind_climate() override { link_.bind_climate(); }
    std::chrono::year_month_day today() override;
    std::string locale_country_line() override;

  private:
    workstation::Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    device::DeviceLink& link_;
    DiagnosticsMemo& memo_;
    DeviceWindows& windows_;
};

}  // namespace spiro::app
