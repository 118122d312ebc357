#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Device link and acquisition: device lists, report ring, acquisition working state, device memory images.
#include <array>
#include <cstdint>

#include "device/acquisition_state.h"
#include "device/calibration_block.h"
#include "device/climate_readings.h"
#include "device/device_binding.h"
#include "device/device_link_state.h"
#include "device/device_memory.h"
#include "device/negotiation_state.h"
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

    // ---- Device-stored calibration sets and the connect negotiation (device_calibration_sets.h) ----
    // The spirometer's own sets, c1..c8 per direction, as last read from it or to be written to it.
    DeviceCoefficients factory_ecoef{};
    DeviceCoefficients factory_icoef{};
    DeviceCoefficients normal_ecoef{};
    DeviceCoefficients normal_icoef{};
    // The ambient conditions when the normal set was taken.
    std::int32_t cal_pressure = 0;  // mmHg
    std::uint8_t cal_temp = 0;      // °C
    std::uint8_t cal_humidity = 0;  // %
    // 1 while the normal set holds what the attached spirometer gave (or was given) since it arrived. Only
    // then may the normal set replace the working set: after a failed read it may hold zeros or another
    // device's calibration.
    std::uint8_t normal_set_from_device = 0;
    // The connect negotiation that fills them (device_negotiation.h).
    NegotiationState negotiation;
    // ---- end of device-stored calibration sets and the connect negotiation ----
};

}  // namespace spiro::device
