/*
 * Reads the latest tilts, turns them into the stored up orientation, and keeps the device's
 * EEPROM, its memory images and both sets of offsets in step.
 */
#include "workstation/posture_store.h"

#include "device/device_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

testing::UpOrientation store_up_orientation(Workstation& ws, device::DeviceCommands& commands,
                                            platform::TimeService& time) {
    const device::TiltState& tilt = ws.device->acquisition.tilt;
    const testing::UpOrientation up = testing::up_orientation(tilt.tilt_x, tilt.tilt_y, tilt.tilt_z);
    device::DeviceMemory& memory = ws.device->memory;
    constexpr auto first = static_cast<std::size_t>(testing::kUpOrientationAddress);
    // The three bytes go into the write image at the orientation's address before the write
    // command for those three addresses is issued.
    for (std::size_t k = 0; k < 3; ++k) memory.ee_write_image[first + k] = up.bytes[k];
    commands.h_write_eeprom(testing::kUpOrientationAddress, 3);
    time.process_events();
    // The read image is set directly, not read back, so that it holds what was just written.
    for (std::size_t k = 0; k < 3; ++k) memory.ee_read_image[first + k] = up.bytes[k];
    device::NegotiationState& n = ws.device->negotiation;
    n.accel_up_x = up.offsets[0];
    n.accel_up_y = up.offsets[1];
    n.accel_up_z = up.offsets[2];
    // Only the tilt's x and z offsets are set; its y offset keeps its earlier value.
    ws.device->acquisition.tilt.accel_up_x = up.offsets[0];
    ws.device->acquisition.tilt.accel_up_z = up.offsets[2];
    time.process_events();
    return up;
}

}  // namespace spiro::workstation
