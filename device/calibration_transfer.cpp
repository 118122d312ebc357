/*
 * Moves the device calibration sets between DeviceState and a spirometer through
 * CalibrationMemory. Readers fetch a block and let take_ten or take_sixteen judge and decode it
 * into the state. Ten-coefficient readers then hold i4 and i5 to their band, and normal-set
 * readers mark the set as the device's own. Writers encode the state's sets and hand the bytes to
 * the memory; sector transfers are followed by a fixed wait. The set operations at the end first
 * change both sets in the state, then pick the writers from the hardware version.
 */
#include "device/calibration_transfer.h"

#include <optional>
#include <span>
#include <vector>

#include "core/hardware_generation.h"
#include "device/calibration_block.h"

namespace spiro::device {

namespace {

// Where the sets live.
constexpr int kEepromFactoryHead = 110;  // factory block bytes 0..63
// 64 + 16 = 80, one ten-coefficient block. The head holds e1..e3, i1..i3, e4 and e5, and the tail
// holds i4 and i5.
constexpr int kEepromFactoryHeadLength = 64;
constexpr int kEepromFactoryTail = 35;  // factory block bytes 64..79 (i4, i5)
constexpr int kEepromFactoryTailLength = 16;
// The normal block spans 174..253 and starts right after the factory head ends at 173.
constexpr int kEepromNormal = 174;
constexpr int kEepromClimate = 100;
// Layout B uses 128-byte blocks that fill the 256-byte EEPROM: normal at 0..127 and factory at
// 128..255. These ranges cover the addresses layout A uses below 128.
constexpr int kEepromNewNormal = 0;
constexpr int kEepromNewFactory = 128;
constexpr int kFactorySector = 60;
constexpr int kNormalSector = 61;
// A sector block is written as 81 bytes: the block and, in the last chunk, eight bytes that carry no data.
constexpr int kSectorBlockWriteLength = 81;
// The factory block is read as 81 bytes (eleven chunks) and the normal block as 91 (twelve).
constexpr int kFactorySectorReadLength = 81;
// read_sector reads chunks 0 .. length div 8. So 81 gives chunks 0..10 (88 bytes) and 91 gives
// chunks 0..11 (96 bytes); take_ten looks only at the first 80 of either.
constexpr int kNormalSectorReadLength = 91;
constexpr int kRadioBaseFactory = 0;
constexpr int kRadioBaseNormal = 64;

// int copies of the block sizes, for the memory calls that take int counts.
constexpr int kTen = static_cast<int>(kTenCoefficientBlockSize);
constexpr int kSixteen = static_cast<int>(kSixteenCoefficientBlockSize);

// The three verdicts map one to one; any value outside the enumerators also ends up as not_finite.
CalibrationRead verdict_of(BlockVerdict verdict) {
    switch (verdict) {
        case BlockVerdict::plausible:
            return CalibrationRead::taken;
        case BlockVerdict::empty_memory:
            return CalibrationRead::empty_memory;
        case BlockVerdict::not_finite:
            break;
    }
    return CalibrationRead::not_finite;
}

// Takes c1..c5 of a set from the first 80 bytes of `bytes` when they were answered and are plausible.
CalibrationRead take_ten(const std::optional<std::vector<std::uint8_t>>& bytes, DeviceCoefficients& ecoef,
                         DeviceCoefficients& icoef) {
    // A missing or short reply gives no_reply and leaves both sets untouched. Bytes beyond the
    // first 80, such as the extra 8 or 16 of a sector read, are ignored.
    if (!bytes || bytes->size() < kTenCoefficientBlockSize) return CalibrationRead::no_reply;
    const std::span<const std::uint8_t, kTenCoefficientBlockSize> block(bytes->data(),
                                                                        kTenCoefficientBlockSize);
    const CalibrationRead read = verdict_of(judge_coefficient_block(block));
    // Only a plausible block is decoded; an empty or non-finite one leaves the state's
    // coefficients as they were.
    if (read == CalibrationRead::taken)
        put_stored_coefficients(ecoef, icoef, decode_ten_coefficient_block(block));
    return read;
}

CalibrationRead take_sixteen(const std::optional<std::vector<std::uint8_t>>& bytes, DeviceCoefficients& ecoef,
                             DeviceCoefficients& icoef) {
    // A taken sixteen-coefficient block replaces all eight coefficients of each direction.
    if (!bytes || bytes->size() < kSixteenCoefficientBlockSize) return CalibrationRead::no_reply;
    const std::span<const std::uint8_t, kSixteenCoefficientBlockSize> block(bytes->data(),
                                                                            kSixteenCoefficientBlockSize);
    const CalibrationRead read = verdict_of(judge_coefficient_block(block));
    if (read == CalibrationRead::taken) {
        const SixteenCoefficients set = decode_sixteen_coefficient_block(block);
        ecoef = set.exp;
        icoef = set.ins;
    }
    return read;
}

// Sets that were not taken keep their earlier values and are left unclamped.
void clamp_if_taken(CalibrationRead read, DeviceCoefficients& icoef, double band) {
    if (read == CalibrationRead::taken) clamp_higher_inspiratory(icoef, band);
}

// Only a taken normal set raises the flag; a failed read leaves it as it was.
void note_normal_set_from_device(CalibrationRead read, DeviceState& state) {
    if (read == CalibrationRead::taken) state.normal_set_from_device = 1;
}

std::span<const std::uint8_t> part(std::span<const std::uint8_t> block, int offset, int length) {
    return block.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

SixteenCoefficients sixteen_of(const DeviceCoefficients& ecoef, const DeviceCoefficients& icoef) {
    return {ecoef, icoef};
}

}  // namespace

// ---- Sixty-five-byte device, layout A ----

CalibrationRead ee_read_factory_calibration(CalibrationMemory& memory, DeviceState& state) {
    // The two halves are read as separate bursts. Both must be answered at exactly their lengths,
    // or the combined block stays empty and the read reports no_reply.
    const auto head = memory.read_eeprom(kEepromFactoryHead, kEepromFactoryHeadLength);
    const auto tail = memory.read_eeprom(kEepromFactoryTail, kEepromFactoryTailLength);
    std::optional<std::vector<std::uint8_t>> block;
    if (head && tail && head->size() == kEepromFactoryHeadLength &&
        tail->size() == kEepromFactoryTailLength) {
        // The head's 64 bytes followed by the tail's 16 rebuild the 80-byte block in its stored
        // order.
        block = *head;
        block->insert(block->end(), tail->begin(), tail->end());
    }
    const CalibrationRead read = take_ten(block, state.factory_ecoef, state.factory_icoef);
    clamp_if_taken(read, state.factory_icoef, kEepromFactoryBand);
    return read;
}

CalibrationRead ee_read_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const CalibrationRead read =
        take_ten(memory.read_eeprom(kEepromNormal, kTen), state.normal_ecoef, state.normal_icoef);
    clamp_if_taken(read, state.normal_icoef, kEepromNormalBand);
    note_normal_set_from_device(read, state);
    return read;
}

bool ee_read_calibration_climate(CalibrationMemory& memory, DeviceState& state) {
    // answered_eeprom asks the device nothing. It yields bytes only when read bursts from this
    // device have already covered 100..105, for example the refresh around the normal block's
    // read.
    const auto bytes = memory.answered_eeprom(kEepromClimate, static_cast<int>(kClimateBlockSize));
    if (!bytes || bytes->size() != kClimateBlockSize) return false;
    set_calibration_climate(state, decode_climate_block(std::span<const std::uint8_t, kClimateBlockSize>(
                                       bytes->data(), kClimateBlockSize)));
    return true;
}

bool ee_write_factory_calibration(CalibrationMemory& memory, const DeviceState& state) {
    const TenCoefficientBlock block = encode_ten_coefficient_block(factory_set(state));
    // Each result is stored before the two are combined, so the tail is written even when the head
    // was refused.
    const bool head = memory.write_eeprom(kEepromFactoryHead, part(block, 0, kEepromFactoryHeadLength), true);
    const bool tail = memory.write_eeprom(
        kEepromFactoryTail, part(block, kEepromFactoryHeadLength, kEepromFactoryTailLength), true);
    return head && tail;
}

bool ee_write_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const bool accepted =
        memory.write_eeprom(kEepromNormal, encode_ten_coefficient_block(normal_set(state)), true);
    // A set the device did not take is not what it holds: the working set then keeps calibration.cal's.
    state.normal_set_from_device = accepted ? 1 : 0;
    return accepted;
}

bool ee_write_calibration_climate(CalibrationMemory& memory, const DeviceState& state) {
    // The read image is not mirrored here, so ee_read_calibration_climate keeps reporting the
    // bytes the device last answered until a later read refreshes them.
    return memory.write_eeprom(kEepromClimate, encode_climate_block(calibration_climate(state)), false);
}

// ---- Sixty-five-byte device, layout B ----

CalibrationRead ee_read_new_factory_calibration(CalibrationMemory& memory, DeviceState& state) {
    // Layout B factory reads apply no band to i4 and i5 and do not touch the normal-set flag.
    return take_sixteen(memory.read_eeprom(kEepromNewFactory, kSixteen), state.factory_ecoef,
                        state.factory_icoef);
}

CalibrationRead ee_read_new_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const CalibrationRead read =
        take_sixteen(memory.read_eeprom(kEepromNewNormal, kSixteen), state.normal_ecoef, state.normal_icoef);
    note_normal_set_from_device(read, state);
    return read;
}

bool ee_write_new_factory_calibration(CalibrationMemory& memory, const DeviceState& state) {
    return memory.write_eeprom(
        kEepromNewFactory,
        encode_sixteen_coefficient_block(sixteen_of(state.factory_ecoef, state.factory_icoef)), true);
}

bool ee_write_new_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const bool accepted = memory.write_eeprom(
        kEepromNewNormal,
        encode_sixteen_coefficient_block(sixteen_of(state.normal_ecoef, state.normal_icoef)), true);
    // A set the device did not take is not what it holds: the working set then keeps calibration.cal's.
    state.normal_set_from_device = accepted ? 1 : 0;
    return accepted;
}

// ---- Nine-byte device ----

CalibrationRead read_factory_calibration(CalibrationMemory& memory, DeviceState& state) {
    // The wait runs whatever the read returned, before the bytes are judged.
    const auto bytes = memory.read_sector(kFactorySector, kFactorySectorReadLength);
    memory.wait(kCalibrationWait);
    const CalibrationRead read = take_ten(bytes, state.factory_ecoef, state.factory_icoef);
    clamp_if_taken(read, state.factory_icoef, kSectorFactoryBand);
    return read;
}

CalibrationRead read_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const auto bytes = memory.read_sector(kNormalSector, kNormalSectorReadLength);
    memory.wait(kCalibrationWait);
    const CalibrationRead read = take_ten(bytes, state.normal_ecoef, state.normal_icoef);
    clamp_if_taken(read, state.normal_icoef, kSectorNormalBand);
    note_normal_set_from_device(read, state);
    return read;
}

bool write_factory_calibration(CalibrationMemory& memory, const DeviceState& state) {
    const bool accepted = memory.write_sector(
        kFactorySector, encode_ten_coefficient_block(factory_set(state)), kSectorBlockWriteLength);
    // The wait runs whether or not the device accepted the write.
    memory.wait(kCalibrationWait);
    return accepted;
}

bool write_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    const bool accepted = memory.write_sector(kNormalSector, encode_ten_coefficient_block(normal_set(state)),
                                              kSectorBlockWriteLength);
    memory.wait(kCalibrationWait);
    // A set the device did not take is not what it holds: the working set then keeps calibration.cal's.
    state.normal_set_from_device = accepted ? 1 : 0;
    return accepted;
}

// ---- Radio base ----

namespace {

std::optional<std::vector<std::uint8_t>> radio_base_block(CalibrationMemory& memory, int position) {
    const std::vector<std::uint8_t> image = memory.radio_base_image();
    // The normal block at 64 needs an image of at least 144 bytes. A shorter image gives nullopt,
    // which the readers report as no_reply.
    if (image.size() < static_cast<std::size_t>(position + kTen)) return std::nullopt;
    return std::vector<std::uint8_t>(image.begin() + position, image.begin() + position + kTen);
}

}  // namespace

CalibrationRead rf_read_factory_calibration(CalibrationMemory& memory, DeviceState& state) {
    // Radio base reads come from the cached image, apply no band and leave the normal-set flag
    // alone.
    return take_ten(radio_base_block(memory, kRadioBaseFactory), state.factory_ecoef, state.factory_icoef);
}

CalibrationRead rf_read_normal_calibration(CalibrationMemory& memory, DeviceState& state) {
    return take_ten(radio_base_block(memory, kRadioBaseNormal), state.normal_ecoef, state.normal_icoef);
}

bool rf_write_factory_calibration(CalibrationMemory& memory, const DeviceState& state) {
    // At ten bytes per request, the 80-byte block goes out as eight requests.
    return memory.write_radio_base(kRadioBaseFactory, encode_ten_coefficient_block(factory_set(state)));
}

bool rf_write_normal_calibration(CalibrationMemory& memory, const DeviceState& state) {
    // Only the block's own 80 bytes: the requests never reach past 143 into memory the program never read.
    return memory.write_radio_base(kRadioBaseNormal, encode_ten_coefficient_block(normal_set(state)));
}

// ---- Set operations ----

namespace {

bool is_nine_byte_device(std::uint8_t hardware_version) {
    return core::is_nine_byte_generation(hardware_version);
}
bool is_sixty_five_byte_device_with_memory(std::uint8_t hardware_version) {
    return hardware_version == core::kSixtyFiveByteGeneration;
}

bool write_layout_a_with_default_climate(CalibrationMemory& memory, DeviceState& state) {
    // All three writes are attempted in turn; the default climate is put in the state and written
    // even when a set was refused.
    const bool factory = ee_write_factory_calibration(memory, state);
    const bool normal = ee_write_normal_calibration(memory, state);
    set_calibration_climate(state, kDefaultCalibrationClimate);
    const bool climate = ee_write_calibration_climate(memory, state);
    return factory && normal && climate;
}

bool write_sectors(CalibrationMemory& memory, DeviceState& state) {
    // Each sector write already waits 40 ms, so with this wait a pass through both sets spends 120
    // ms waiting.
    const bool factory = write_factory_calibration(memory, state);
    const bool normal = write_normal_calibration(memory, state);
    memory.wait(kCalibrationWait);
    return factory && normal;
}

bool write_both_sets(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version) {
    // The nine-byte check comes first. A version that matches neither check writes nothing and
    // returns false.
    if (is_nine_byte_device(hardware_version)) return write_sectors(memory, state);
    if (is_sixty_five_byte_device_with_memory(hardware_version))
        return write_layout_a_with_default_climate(memory, state);
    return false;
}

}  // namespace

bool write_copy_calibration(CalibrationMemory& memory, DeviceState& state,
                            const CoefficientBuffer& coef_buffer, std::uint8_t hardware_version) {
    // The state takes the buffer's coefficients even when the hardware has no calibration memory
    // and false is returned.
    set_both_device_sets(state, coefficient_buffer_set(coef_buffer));
    return write_both_sets(memory, state, hardware_version);
}

bool write_absolute_calibration_override(CalibrationMemory& memory, DeviceState& state,
                                         const calibration::CoefficientSet& working_set,
                                         std::uint8_t hardware_version, std::int32_t extended_calibration) {
    set_both_device_sets(state, working_set);
    // Only a sixty-five-byte device with extended_calibration 10 gets layout B, which writes no
    // climate. Every other case takes the ordinary writers.
    if (is_sixty_five_byte_device_with_memory(hardware_version) && extended_calibration == 10) {
        const bool factory = ee_write_new_factory_calibration(memory, state);
        const bool normal = ee_write_new_normal_calibration(memory, state);
        return factory && normal;
    }
    return write_both_sets(memory, state, hardware_version);
}

bool write_absolute_calibration(CalibrationMemory& memory, DeviceState& state,
                                std::uint8_t hardware_version) {
    // Both sets are reset to the built-in defaults in the state before any write, whatever the
    // hardware.
    set_both_device_sets(state, calibration::default_calibration);
    return write_both_sets(memory, state, hardware_version);
}

bool write_normal_to_factory(CalibrationMemory& memory, DeviceState& state, std::uint8_t hardware_version) {
    // The copy into the state happens first, so it remains even when the hardware is unsupported
    // and false is returned.
    copy_normal_to_factory(state);
    bool accepted = false;
    if (is_nine_byte_device(hardware_version)) {
        accepted = write_factory_calibration(memory, state);
    } else if (is_sixty_five_byte_device_with_memory(hardware_version)) {
        accepted = ee_write_factory_calibration(memory, state);
    } else {
        return false;
    }
    // Runs after either write, so a nine-byte device waits 40 ms inside write_factory_calibration
    // and another 40 ms here.
    memory.wait(kCalibrationWait);
    return accepted;
}

}  // namespace spiro::device
