#pragma once
// The About window's device notice: shown when neither the spirometer of an earlier run nor the one attached
// now is a spirometer the program supports (names compared whole and case-sensitively).
#include <string_view>

namespace spiro::report {

inline constexpr std::string_view kPlugInNotice = "Please plug spirometer in to USB port.";

// `last_spirometer` from the settings; `device_present` and `device_name_text` from the device link.
bool about_notice_needed(std::string_view last_spirometer, bool device_present,
                         std::string_view device_name_text);

}  // namespace spiro::report
