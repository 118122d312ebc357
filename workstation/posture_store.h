#pragma once
// The posture window's double-click: the present orientation of a radio spirometer becomes its stored up
// orientation, in the device's EEPROM and in the offsets the tilts are taken against.
#include "device/device_commands.h"
#include "platform/time_service.h"
#include "testing/posture.h"

namespace spiro::workstation {

struct Workstation;

// Writes the three bytes of the latest report's tilts to EEPROM 60..62 (through the write image), then
// copies them into the read image and sets the offsets of the negotiation and of the tilt. Returns them.
testing::UpOrientation store_up_orientation(Workstation& ws, device::DeviceCommands& commands,
                                            platform::TimeService& time);

}  // namespace spiro::workstation
