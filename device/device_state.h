#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Device link and acquisition: device lists, report ring, acquisition working state, device memory images.
#include "device/acquisition_state.h"
#include "device/climate_readings.h"
#include "device/device_binding.h"
#include "device/device_link_state.h"
#include "device/device_memory.h"
#include "device/report_handler.h"
#include "device/report_ring.h"

namespace spiro::device {

struct DeviceState {
    // ---- Identification, report ring and acquisition ----
    DeviceLinkState link;
    DeviceLists lists;            // the spirometer-side and climate-side device lists, and what is bound
    ReportRing ring;
    StatusReadings readings;      // battery, infrared temperatures, LED request
    OutputReport hid_out_report{};
    AcquisitionState acquisition;
    // ---- end of identification, report ring and acquisition ----

    // ---- Device commands, memory images and idle decoding ----
    DeviceMemory memory;      // read and write images, bank and sector staging, serial number, owner data
    ClimateReadings climate;  // climate values and charge current of the status reports
    // ---- end of device commands, memory images and idle decoding ----
};

}  // namespace spiro::device
