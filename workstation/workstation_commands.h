#pragma once
// The device command routines over the Workstation: the shared output report, the memory images, the status
// line (the main window's StaticText2) and app_closing come from there. The idle decoders over the device
// state are in device/slot_decoders.h.
#include "device/device_commands.h"

namespace spiro::workstation {

struct Workstation;

// The references stay valid as long as the Workstation and the three services do.
device::CommandContext command_context(Workstation& ws, device::CommandLink& spiro_device,
                                       platform::TimeService& time, device::CommsLog& comms);

}  // namespace spiro::workstation
