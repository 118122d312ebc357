#include "device/simulator/spirometer_profile.h"

namespace spiro::device::simulator {
namespace {

SpirometerProfile profile(std::string product, std::uint16_t product_id, std::uint16_t version,
                          SerialBytes serial) {
    SpirometerProfile p;
    p.identity.product = std::move(product);
    p.identity.vendor_id = kSimulatedVendorId;
    p.identity.product_id = product_id;
    p.identity.version_number = version;
    p.serial = serial;
    return p;
}

}  // namespace

// The serials are written as the factory window's "S?YYYY XXXXX" format writes them: two letters, 0, the
// year − 2000 and the number as a little-endian int32, so that the serial text reads two letters, the year,
// a blank and five digits. The numbers lie above 65535: the sixty-five-byte devices' serial integer (bytes
// 6 and 7) is then not 0, which the connect negotiation takes for a failed read and reads again.
SpirometerProfile cumbra_spiro_100() {
    // "SO2023 71337": 71337 = 0x000116A9.
    return profile("Cumbra spiro 100", 0x0100, 0x0112, {'S', 'O', 0x00, 23, 0xA9, 0x16, 0x01, 0x00});
}

SpirometerProfile cumbra_spiro_mobile() {
    // "SM2024 72024": 72024 = 0x00011958.
    auto p = profile("Cumbra spiro mobile", 0x0300, 0x0300, {'S', 'M', 0x00, 24, 0x58, 0x19, 0x01, 0x00});
    p.radio = true;
    return p;
}

SpirometerProfile brevix_spirometer_ver5() {
    auto p = profile("Brevix Spirometer Ver5", 0x0500, 0x0500, {});
    p.has_memory = false;
    return p;
}

SpirometerProfile brevix_spirometer() {
    // "BX2000 01234": the nine-byte device's serial integer is byte 0 × 256 + byte 1 ('B' × 256 + 'X' =
    // 16984); it reports no serial date, so the year byte is 0 to match the date 0 stored beside the text.
    auto p = profile("Brevix Spirometer", 0x0009, 0x0100, {'B', 'X', 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00});
    p.generation = ReportGeneration::nine_byte;
    return p;
}

}  // namespace spiro::device::simulator
