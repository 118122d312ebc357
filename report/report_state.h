#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Report and printing: report fonts and report state.
#include <array>
#include <cstdint>
#include <string>

namespace spiro::report {

struct ReportState {
    std::string report_font_name = "Calibri";
    std::array<std::int32_t, 10> report_font_size{2, 3, 4, 5,  6,
                                                  7, 8, 9, 10, 11};  // entry i holds i + 2 points
    std::uint8_t profile_report_mode = 0;
    // 1 once the About window was opened from the menu or showed the device notice; never cleared in a run,
    // so the About window's auto-close leaves it open from then on.
    std::uint8_t about_keep_open = 0;
};

}  // namespace spiro::report
