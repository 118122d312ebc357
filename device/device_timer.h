#pragma once
// The device part of the main window's 100 ms device timer (`Timer1`). Nothing happens on its first tick,
// while the settings window does not exist yet, or while the program closes. After that each tick binds an
// attached climate device or weather station once, and runs the first step of the connect negotiation once
// per recognised spirometer: the sixty-five-byte device's reports are bound, the nine-byte device is bound
// with the climate side and asked for its serial number (`query_spiro`). The later steps of the negotiation
// (idle command, memory and calibration reads, device_ready) are not run by this tick yet.
#include "core/workstation.h"
#include "device/device_commands.h"
#include "device/device_link.h"

namespace spiro::device {

void device_timer_tick(core::Workstation& ws, DeviceLink& device_link, DeviceCommands& commands);

}  // namespace spiro::device
