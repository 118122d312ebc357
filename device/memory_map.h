#pragma once
// Where things live in the spirometer's memories: the sixty-five-byte device's EEPROM (256 bytes) and flash
// (pages of 256 bytes in blocks of 64), the nine-byte device's numbered sectors, and the radio base's EEPROM.
#include <cstdint>

namespace spiro::device::memory_map {

// ---- Sixty-five-byte device: EEPROM, addresses 0..255 ----
inline constexpr int kEepromSize = 256;

// Calibration layout A (the one read at connect). The factory block's bytes 0..63 lie at 110..173 and its
// bytes 64..79 (inspiratory c4, c5) at 35..50; the normal block lies whole at 174..253.
inline constexpr int kFactoryBlockTail = 35;   // 16 bytes
inline constexpr int kFactoryBlockHead = 110;  // 64 bytes
inline constexpr int kNormalBlock = 174;       // 80 bytes
// Motion-sensor upright offsets X, Y, Z, one byte each, stored as offset + 128.
inline constexpr int kMotionOffsets = 60;
inline constexpr int kMotionOffsetBias = 128;
// Serial number: eight bytes.
inline constexpr int kSerial = 70;
inline constexpr int kSerialBytes = 8;
// Calibration climate: 100..103 pressure in mmHg (int32), 104 temperature in °C, 105 relative humidity in %.
inline constexpr int kClimatePressure = 100;
inline constexpr int kClimateTemperature = 104;
inline constexpr int kClimateHumidity = 105;
// Calibration layout B (written only with the eight-feature calibration): sixteen doubles each.
inline constexpr int kLayoutBNormal = 0;
inline constexpr int kLayoutBFactory = 128;
// The connect sequence reads EEPROM 0..249.
inline constexpr int kConnectReadAddress = 0;
inline constexpr int kConnectReadCount = 250;

// ---- Sixty-five-byte device: flash ----
inline constexpr int kFlashPageSize = 256;
inline constexpr int kFlashBlockSize = 64;
// Owner data: texts of at most 40 characters at the start of a page.
inline constexpr int kOwnerName = 0x5100;
inline constexpr int kOwnerAddress1 = 0x5200;
inline constexpr int kOwnerAddress2 = 0x5300;
inline constexpr int kOwnerAddress3 = 0x5400;
inline constexpr int kOwnerPhone = 0x5500;

// ---- Nine-byte device: sectors ----
inline constexpr int kSectorOwnerName = 20;
inline constexpr int kSectorOwnerAddress1 = 21;  // 21..23 address lines 1..3
inline constexpr int kSectorOwnerPhone = 24;
inline constexpr int kSectorMemoryTest = 51;
inline constexpr int kSectorFactoryCalibration = 60;  // 81-byte block
inline constexpr int kSectorNormalCalibration = 61;   // 81-byte block

// ---- Radio base EEPROM (through the spirometer, ten bytes per request) ----
inline constexpr int kRadioBaseFactoryBlock = 0;  // 0..79
inline constexpr int kRadioBaseNormalBlock = 64;  // 64..143
inline constexpr int kRadioBaseSerial = 240;      // 240..247

}  // namespace spiro::device::memory_map
