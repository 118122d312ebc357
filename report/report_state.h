#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Report and printing: report fonts and the report's state bytes.
#include <array>
#include <cstdint>
#include <string>

namespace spiro::report {

struct ReportState {
    std::string report_font_name = "Calibri";
    std::array<std::int32_t, 10> report_font_size{2, 3, 4, 5,  6,
                                                  7, 8, 9, 10, 11};  // entry i holds i + 2 points
    std::uint8_t profile_report_mode = 0;

    std::int32_t report_row_height = 320;  // pitch of the report's table rows, report units
    // The page bounds (left, top, right, bottom) the header last drew on; other drawers take the left edge
    // from there.
    std::array<std::int32_t, 4> report_page_rect{0, 0, 21000, 29700};

    std::uint8_t print_from_patients = 0;  // 1: the patient window asked for the trend report
    std::uint8_t report_from_list = 0;     // 1: this composition is one of a batch document
    std::uint8_t report_built = 0;         // in a batch, 1 asks for a new document (and is cleared)
    // 1: the session is a patient's consultation; 0 after a calibration run was loaded. Print and a
    // patient Save set 1; it starts as 1 so that a report composed before either shows the patient.
    std::uint8_t report_patient_session = 1;
    std::uint8_t report_page_two = 0;  // 1 once the composer used the second-page layout
    // 1 once the About window was opened from the menu or showed the device notice; never cleared in a run,
    // so the About window's auto-close leaves it open from then on.
    std::uint8_t about_keep_open = 0;
};

}  // namespace spiro::report
