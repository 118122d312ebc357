#pragma once
// Recognising the spirometer and the climate devices by their display names, and what their arrival and
// removal change: the hardware lamp and its text, the device generation and flags, the toolbar. Names are
// compared whole and case-sensitively.
#include <cstdint>
#include <string>

#include "calibration/calibration_state.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/recording_loop_flags.h"

namespace spiro::device {

// What a spirometer's arrival or removal changes besides the device state.
struct IdentificationTargets {
    DeviceState& device;
    TestLoop& loop;                              // a full removal ends a running test, disables the toolbar
    calibration::CalibrationState& calibration;  // some arrivals clear extended_calibration
    const core::UiTexts& texts;                  // the lamp texts
};

// `TForm1.HidCtlArrival`: logs "Arrival of " + name and applies the matching rows of the identification
// table: lamp lime, "ONLINE", device_present 1, the row's no_device_mode and hardware_version, 335 Hz, the
// canonical name as the lamp's hint. A recognised spirometer also clears the device
// read images and restarts the climate means (spirometer_arrived).
void hid_arrival(const IdentificationTargets& targets, const std::string& display_name);

// `TForm1.HidCtlRemoval`: logs "Removal of " + name and applies the matching rows of the removal table.
// A full removal also clears the negotiation flags, ends a running test and disables the toolbar.
void hid_removal(const IdentificationTargets& targets, const std::string& display_name);

// A recognised spirometer has arrived: nothing read from an earlier device is kept, and the climate
// means start again with its status reports.
void spirometer_arrived(DeviceState& device);

// Climate side (`JvHidDeviceController1Arrival` and `...Removal`): the climate device and weather station
// flags. Arrival logs "Arrival of " + name; removal logs nothing.
void climate_arrival(DeviceLinkState& link, const std::string& display_name);
void climate_removal(DeviceLinkState& link, const std::string& display_name);

// device_version_hex, device_model_code and device_firmware_text from device_version_word.
void derive_version_texts(DeviceLinkState& link);

// Appends a line to a log list; past 1000 lines the oldest is dropped.
void append_log_line(LogList& list, std::string line);

}  // namespace spiro::device
