#pragma once
// Recognising the spirometer and the climate devices by their display names, and what their arrival and
// removal change: the hardware lamp and its text, the device generation and flags, the toolbar. Names are
// compared whole and case-sensitively.
#include <cstdint>
#include <string>

#include "core/workstation.h"

namespace spiro::device {

// `TForm1.HidCtlArrival`: logs "Arrival of " + name and applies the matching rows of the identification
// table: lamp lime, "ONLINE", device_present 1, the row's no_device_mode and hardware_version, 335 Hz, the
// canonical name as the lamp's hint and as last_device_name. A recognised spirometer also clears the device
// read images and restarts the climate means (spirometer_arrived).
void hid_arrival(core::Workstation& ws, const std::string& display_name);

// `TForm1.HidCtlRemoval`: logs "Removal of " + name and applies the matching rows of the removal table.
// A full removal also clears the negotiation flags, ends a running test and disables the toolbar.
void hid_removal(core::Workstation& ws, const std::string& display_name);

// Climate side (`JvHidDeviceController1Arrival` and `...Removal`): the climate device and weather station
// flags. Arrival logs "Arrival of " + name; removal logs nothing.
void climate_arrival(DeviceLinkState& link, const std::string& display_name);
void climate_removal(DeviceLinkState& link, const std::string& display_name);

// device_version_hex, device_model_code and device_firmware_text from device_version_word.
void derive_version_texts(DeviceLinkState& link);

// Appends a line to a log list and selects it.
void append_log_line(LogList& list, std::string line);

}  // namespace spiro::device
