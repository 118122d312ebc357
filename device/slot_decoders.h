#pragma once
// The idle decoders over the device state: status reports and command replies that arrive between tests.
#include "device/device_state.h"
#include "device/idle_decoder.h"
#include "device/report_ring.h"

namespace spiro::device {

IdleDecoderContext idle_decoder_context(DeviceState& device);

// The acquisition tick's two decoders of a ring slot between tests (slot byte k holds report byte k): the
// idle decoder of the sixty-five-byte devices, and the reply decoder of the nine-byte device, which acts
// only while hardware_version is 0.
void decode_idle_slot(DeviceState& device, const RingSlot& slot);
void decode_nine_byte_slot(DeviceState& device, const RingSlot& slot);

}  // namespace spiro::device
