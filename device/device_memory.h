#pragma once
// The program's side of the spirometer's memory: the images that EEPROM, flash and radio-base reads fill
// and that writes are staged in, the nine-byte device's bank and sector staging, the temperature replies,
// the serial number and owner data read from the device, and the little state the command routines keep.
// Replies fill the read images while a command routine waits (idle_decoder.h); the routines' callers read
// the images afterwards.
#include <array>
#include <cstdint>
#include <string>

namespace spiro::device {

// Image sizes. The EEPROM and flash images have room beyond the 256 addresses, so a reply near the top of
// the address range (at most 50 bytes from an address below 256) stays inside the image.
inline constexpr int kMemoryImageSize = 504;
inline constexpr int kRadioBaseImageSize = 256;
inline constexpr int kDeviceScratchSize = 200;
inline constexpr int kSectorBufferSize = 1004;
inline constexpr int kTemperatureRingSize = 10;
inline constexpr int kBankBytes = 8;

using MemoryImage = std::array<std::uint8_t, kMemoryImageSize>;
using RadioBaseImage = std::array<std::uint8_t, kRadioBaseImageSize>;
using SectorBuffer = std::array<std::uint8_t, kSectorBufferSize>;

// The device's serial number as the program knows it (from EEPROM 70..77, or from the nine-byte device's
// serial replies).
struct DeviceSerial {
    std::string device_serial_hex;  // sixteen hexadecimal digits
    std::array<std::uint8_t, 8> device_serial_bytes{};
    std::int32_t device_serial_date = 0;
    std::int32_t device_serial_number = 0;
};

struct OwnerData {
    std::string owner_name, owner_address1, owner_address2, owner_address3, owner_phone;
};

struct DeviceMemory {
    // ---- Sixty-five-byte device: EEPROM and flash images ----
    MemoryImage ee_write_image{};  // index = EEPROM address
    MemoryImage ee_read_image{};   // index = EEPROM address
    // 1 for each byte of ee_read_image that an EEPROM read reply of the attached device filled. A reader
    // clears the marks of its range before it asks, so that bytes left by an earlier read or an earlier
    // device are never taken for an answer.
    MemoryImage ee_read_answered{};
    MemoryImage ff_write_image{};  // index = position within the request
    MemoryImage ff_read_image{};   // index = address within its 256-byte page
    std::array<std::uint8_t, kDeviceScratchSize> device_scratch{};

    // ---- Radio base EEPROM images ----
    RadioBaseImage rf_write_image{};
    RadioBaseImage rf_read_image{};
    // True while the last read request sent was a radio-base read: its code-3 replies go to rf_read_image.
    bool radio_base_read_pending = false;

    // ---- Last command reply ----
    std::uint8_t reply_addr = 0;
    std::uint8_t reply_count = 0;

    // ---- Temperature replies ----
    std::array<std::uint8_t, kTemperatureRingSize> temp_ring_hi{};
    std::array<std::uint8_t, kTemperatureRingSize> temp_ring_lo{};
    std::int32_t temp_ring_pos = 0;  // advanced before each store, 9 wraps to 0
    std::array<double, kTemperatureRingSize> temp_samples{};
    double temperature_avg = 0;
    std::int32_t temperature_c = 0;

    // ---- Nine-byte device: banks and sectors ----
    std::array<std::uint8_t, kBankBytes> bank_bytes{};
    SectorBuffer sector_write_buffer{};
    SectorBuffer sector_read_buffer{};
    std::int32_t sector_read_length = 0;  // bytes appended to sector_read_buffer; cleared by each reader
    std::uint8_t old_streaming = 0;       // 1 after the start-streaming command
    std::uint8_t sector_date_valid = 0;   // 1 when the last sector date read needed a correction
    std::string diag_hex_line;            // the last bank reply's data bytes, "%.2x " each
    std::string diag_status_bits;         // its status bits 80, 40, 20, 10 as "1"/"0"
    // Chunks appended without a bank-2 reply since the chunk before: their bytes 4..7 are that chunk's. A
    // reader that needs fresh bytes clears the count with sector_read_length and checks it afterwards.
    std::int32_t sector_stale_chunks = 0;
    std::uint8_t bank2_since_append = 0;

    // ---- Output report ----
    std::int32_t hid_out_length = 0;  // bytes handed to the write: 65 or 9

    DeviceSerial serial;
    OwnerData owner;
};

// A device has arrived: nothing read from an earlier device may be taken for this one.
void clear_read_images(DeviceMemory& memory);

}  // namespace spiro::device
