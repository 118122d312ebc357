#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Device link and acquisition: device lists, report ring, acquisition working state, device memory images.
#include "device/acquisition_state.h"
#include "device/device_binding.h"
#include "device/device_link_state.h"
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
};

}  // namespace spiro::device
