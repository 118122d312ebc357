/*
 * Fills the serial record from the device memory's EEPROM image and hands out its three serial
 * fields.
 */
#include "device/command_negotiation_device.h"

#include "device/serial_number.h"

namespace spiro::device {

void CommandNegotiationDevice::take_serial_from_eeprom() {
    ee_get_serial(commands_.memory());
}

SpirometerSerial CommandNegotiationDevice::serial() const {
    const DeviceSerial& s = commands_.memory().serial;
    return {s.device_serial_hex, s.device_serial_number, s.device_serial_date};
}

}  // namespace spiro::device
