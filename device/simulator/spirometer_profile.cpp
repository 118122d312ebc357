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

SpirometerProfile cumbra_spiro_100() {
    return profile("Cumbra spiro 100", 0x0100, 0x0112, {0x10, 0x20, 0x30, 0x17, 0x00, 0x00, 0x39, 0x05});
}

SpirometerProfile cumbra_spiro_mobile() {
    auto p = profile("Cumbra spiro mobile", 0x0300, 0x0300, {0x11, 0x21, 0x31, 0x18, 0x00, 0x00, 0x2A, 0x01});
    p.radio = true;
    return p;
}

SpirometerProfile brevix_spirometer_ver5() {
    auto p = profile("Brevix Spirometer Ver5", 0x0500, 0x0500, {});
    p.has_memory = false;
    return p;
}

SpirometerProfile brevix_spirometer() {
    auto p = profile("Brevix Spirometer", 0x0009, 0x0100, {0x04, 0xD2, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78});
    p.generation = ReportGeneration::nine_byte;
    return p;
}

}  // namespace spiro::device::simulator
