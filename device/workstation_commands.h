#pragma once
// The device command routines and the idle decoders over the Workstation: the shared output report, the
// memory images, the status line (the main window's StaticText2) and app_closing come from there.
#include "core/workstation.h"
#include "device/device_commands.h"
#include "device/idle_decoder.h"
#include "device/report_ring.h"

namespace spiro::device {

// The references stay valid as long as the Workstation and the three services do.
CommandContext command_context(core::Workstation& ws, CommandLink& spiro_device, platform::TimeService& time,
                               CommsLog& comms);

IdleDecoderContext idle_decoder_context(DeviceState& device);

// The acquisition tick's two decoders of a ring slot between tests (slot byte k holds report byte k): the
// idle decoder of the sixty-five-byte devices, and the reply decoder of the nine-byte device, which acts
// only while hardware_version is 0.
void decode_idle_slot(DeviceState& device, const RingSlot& slot);
void decode_nine_byte_slot(DeviceState& device, const RingSlot& slot);

// A recognised spirometer has arrived: nothing read from an earlier device is kept, and the climate
// means start again with its status reports.
void spirometer_arrived(DeviceState& device);

}  // namespace spiro::device
