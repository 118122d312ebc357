/*
 * Decides from the remembered and the attached spirometer names whether the About window shows the
 * plug-in notice.
 */
#include "report/about_notice.h"

#include "device/device_binding.h"

namespace spiro::report {

bool about_notice_needed(std::string_view last_spirometer, bool device_present,
                         std::string_view device_name_text) {
    // A supported remembered spirometer suppresses the notice whatever is attached now.
    if (device::is_supported_spirometer_name(last_spirometer)) return false;
    return !device_present || !device::is_supported_spirometer_name(device_name_text);
}

}  // namespace spiro::report
