#pragma once
// The simulated spirometer models: what each reports about itself and how it behaves on the wire.
#include <string>

#include "device/simulator/memory_image.h"
#include "platform/hid/hid_device.h"

namespace spiro::device::simulator {

enum class ReportGeneration { sixty_five_byte, nine_byte };

struct SpirometerProfile {
    platform::hid::DeviceIdentity identity;
    ReportGeneration generation = ReportGeneration::sixty_five_byte;
    bool has_memory = true;  // answers memory and temperature requests
    bool radio = false;      // motion sensor, radio base, streams status reports through the base
    int sample_rate = 335;   // samples per second, four to a report
    int baseline = 512;      // count at zero flow
    SerialBytes serial{};
};

// Made-up USB ids: the program recognises devices by their product string only.
inline constexpr std::uint16_t kSimulatedVendorId = 0x5350;

// "Cumbra spiro 100", version 0x0112: sixty-five-byte reports, EEPROM and flash, no motion sensor.
SpirometerProfile cumbra_spiro_100();
// "Cumbra spiro mobile", version 0x0300: the radio model with motion channels and a radio base.
SpirometerProfile cumbra_spiro_mobile();
// "Brevix Spirometer Ver5": sixty-five-byte reports without device memory.
SpirometerProfile brevix_spirometer_ver5();
// "Brevix Spirometer": the nine-byte-report device with sectors and banks.
SpirometerProfile brevix_spirometer();

}  // namespace spiro::device::simulator
