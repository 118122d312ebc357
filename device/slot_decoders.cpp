/*
 * Adapts ring slots to the idle decoders. Each slot's report bytes are cut out and passed, with
 * the device-state fields that decoder writes, to decode_idle_report or decode_nine_byte_reply.
 */
#include "device/slot_decoders.h"

namespace spiro::device {
namespace {

std::span<const std::uint8_t> report_data(const RingSlot& slot) {
    // Drops slot byte 0 and views the next kReportDataBytes bytes in place, without copying.
    return std::span<const std::uint8_t>(slot).subspan(1, kReportDataBytes);
}

}  // namespace

IdleDecoderContext idle_decoder_context(DeviceState& d) {
    return IdleDecoderContext{
        d.memory, d.climate,
        StatusReportTargets{d.link.device_status, d.link.device_status2, d.readings.ir_temp1_raw,
                            d.readings.ir_temp1, d.readings.ir_temp2_raw, d.readings.ir_temp2,
                            d.readings.weather_temperature, d.acquisition.climate_label_done}};
}

void decode_idle_slot(DeviceState& device, const RingSlot& slot) {
    IdleDecoderContext context = idle_decoder_context(device);
    decode_idle_report(context, report_data(slot));
}

void decode_nine_byte_slot(DeviceState& device, const RingSlot& slot) {
    decode_nine_byte_reply(device.memory, device.link.hardware_version, report_data(slot));
}

}  // namespace spiro::device
