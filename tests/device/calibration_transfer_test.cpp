// Reading the device sets from where each device keeps them, refusing what the device did not answer or
// what is blank or not finite, and writing them back to the right places.
#include "device/calibration_transfer.h"

#include <gtest/gtest.h>

#include <functional>

#include "device/calibration_block.h"
#include "device/device_calibration_sets.h"
#include "fake_spirometer_memory.h"

namespace spiro::device::calibration_transfer_test {
namespace {

using namespace fakes;

// Factory set: e1..e5 = 1, 2, 3, 0.25, -1; i1..i5 = 4, 0.5, -2, 2^-11, -0.5 (block order below).
const HandBlock kFactoryBlock = {kOne,      kTwo,     kThree,    kFour,         kHalf,
                                 kMinusTwo, kQuarter, kMinusOne, kTwoToMinus11, kMinusHalf};
// Normal set: e1..e5 = 2, 1, 0.5, 8, 0.25; i1..i5 = 3, 4, -1, 2^-11, -0.5.
const HandBlock kNormalBlock = {kTwo,      kOne,   kHalf,    kThree,        kFour,
                                kMinusOne, kEight, kQuarter, kTwoToMinus11, kMinusHalf};

DeviceCoefficients c1_to_c5(double a, double b, double c, double d, double e) {
    return {a, b, c, d, e, 0, 0, 0};
}

// What the device sets hold before a read that must not change them.
DeviceState state_with_sentinels() {
    DeviceState state;
    state.factory_ecoef.fill(7);
    state.factory_icoef.fill(7);
    state.normal_ecoef.fill(9);
    state.normal_icoef.fill(9);
    return state;
}

void expect_sentinels(const DeviceState& state) {
    const DeviceState untouched = state_with_sentinels();
    EXPECT_EQ(state.factory_ecoef, untouched.factory_ecoef);
    EXPECT_EQ(state.factory_icoef, untouched.factory_icoef);
    EXPECT_EQ(state.normal_ecoef, untouched.normal_ecoef);
    EXPECT_EQ(state.normal_icoef, untouched.normal_icoef);
    EXPECT_EQ(state.normal_set_from_device, 0);
}

TEST(CalibrationTransfer, EepromLayoutAGivesBothSetsWithTheirBands) {
    FakeSpirometer device;
    put_layout_a_factory(device.eeprom, kFactoryBlock);
    put_block_at(device.eeprom, 174, kNormalBlock);
    DeviceState state;

    EXPECT_EQ(ee_read_factory_calibration(device, state), CalibrationRead::taken);
    EXPECT_EQ(ee_read_normal_calibration(device, state), CalibrationRead::taken);

    EXPECT_EQ(state.factory_ecoef, c1_to_c5(1, 2, 3, 0.25, -1));
    // Factory i4 = 2^-11 lies outside the EEPROM factory band of 1e-07: it becomes 0. i5 = -0.5 too.
    EXPECT_EQ(state.factory_icoef, c1_to_c5(4, 0.5, -2, 0, 0));
    EXPECT_EQ(state.normal_ecoef, c1_to_c5(2, 1, 0.5, 8, 0.25));
    // Normal band 0.001: i4 = 2^-11 is kept, i5 = -0.5 becomes 0.
    EXPECT_EQ(state.normal_icoef, c1_to_c5(3, 4, -1, 0.00048828125, 0));
    EXPECT_EQ(state.normal_set_from_device, 1);
    // h_read_eeprom (110, 64), (35, 16), then (174, 80).
    EXPECT_EQ(device.eeprom_reads, (std::vector<std::pair<int, int>>{{110, 64}, {35, 16}, {174, 80}}));
}

TEST(CalibrationTransfer, BlankSilentOrNonFiniteEepromLeavesTheSetsAsTheyWere) {
    {
        FakeSpirometer blank;  // erased: all FF
        DeviceState state = state_with_sentinels();
        EXPECT_EQ(ee_read_factory_calibration(blank, state), CalibrationRead::empty_memory);
        EXPECT_EQ(ee_read_normal_calibration(blank, state), CalibrationRead::empty_memory);
        expect_sentinels(state);
    }
    {
        FakeSpirometer zeros;
        zeros.eeprom.fill(0);
        DeviceState state = state_with_sentinels();
        EXPECT_EQ(ee_read_normal_calibration(zeros, state), CalibrationRead::empty_memory);
        expect_sentinels(state);
    }
    {
        FakeSpirometer silent;
        put_block_at(silent.eeprom, 174, kNormalBlock);
        silent.silent = true;
        DeviceState state = state_with_sentinels();
        EXPECT_EQ(ee_read_factory_calibration(silent, state), CalibrationRead::no_reply);
        EXPECT_EQ(ee_read_normal_calibration(silent, state), CalibrationRead::no_reply);
        expect_sentinels(state);
    }
    {
        FakeSpirometer garbled;
        HandBlock block = kNormalBlock;
        block[6] = kInfinity;  // e4
        put_block_at(garbled.eeprom, 174, block);
        DeviceState state = state_with_sentinels();
        EXPECT_EQ(ee_read_normal_calibration(garbled, state), CalibrationRead::not_finite);
        expect_sentinels(state);
    }
}

TEST(CalibrationTransfer, BytesLeftInTheImageByAnEarlierReadAreNotTakenAgain) {
    FakeSpirometer device;
    put_layout_a_factory(device.eeprom, kFactoryBlock);
    DeviceState state;
    ASSERT_EQ(ee_read_factory_calibration(device, state), CalibrationRead::taken);

    // The device now holds another set, but the reply that carries bytes 160..209 gets lost: the image
    // still holds the old bytes there, and the block is refused rather than mixed.
    HandBlock changed = kFactoryBlock;
    changed[0] = kEight;
    changed[7] = kEight;  // e5 at 166..173
    put_layout_a_factory(device.eeprom, changed);
    device.lost_eeprom_replies = {160};
    EXPECT_EQ(ee_read_factory_calibration(device, state), CalibrationRead::no_reply);
    EXPECT_EQ(state.factory_ecoef, c1_to_c5(1, 2, 3, 0.25, -1));
}

TEST(CalibrationTransfer, ClimateComesOnlyFromBytesTheDeviceAnswered) {
    FakeSpirometer device;
    // 745 mmHg = 0x02E9, 19 °C, 55 %.
    const std::uint8_t climate[] = {0xE9, 0x02, 0x00, 0x00, 19, 55};
    std::copy(std::begin(climate), std::end(climate), device.eeprom.begin() + 100);
    DeviceState state;
    set_calibration_climate(state, {700, 20, 30});

    EXPECT_FALSE(ee_read_calibration_climate(device, state));  // nothing read yet
    EXPECT_EQ(calibration_climate(state), (CalibrationClimate{700, 20, 30}));

    device.read_eeprom(0, 250);
    EXPECT_TRUE(ee_read_calibration_climate(device, state));
    EXPECT_EQ(calibration_climate(state), (CalibrationClimate{745, 19, 55}));
    EXPECT_EQ(device.eeprom_reads.size(), 1u);  // the climate read asks the device nothing
}

TEST(CalibrationTransfer, LayoutBHoldsSixteenDoublesAndIsNotClamped) {
    FakeSpirometer device;
    for (std::size_t k = 0; k < 16; ++k) put_round(device.eeprom, 0 + 8 * k, kQuarter);
    DeviceState state;
    // 16 doubles with six zero bytes each: 96 zeros, so a sixteen-coefficient block of round numbers counts
    // as blank memory.
    EXPECT_EQ(ee_read_new_normal_calibration(device, state), CalibrationRead::empty_memory);
    EXPECT_EQ(state.normal_set_from_device, 0);

    // 0.5 with its three lowest bytes 01: 48 zero bytes, believed; i4 = 0.5 is kept (no band here).
    for (std::size_t k = 0; k < 16; ++k) {
        put_round(device.eeprom, 128 + 8 * k, kHalf);
        for (std::size_t i = 0; i < 3; ++i) device.eeprom[128 + 8 * k + i] = 0x01;
    }
    EXPECT_EQ(ee_read_new_factory_calibration(device, state), CalibrationRead::taken);
    EXPECT_EQ(device.eeprom_reads.back(), (std::pair<int, int>{128, 128}));
    // The low bytes add 0x010101 = 65793 units of 2^-53 (the step of doubles near 0.5): about 7.3e-12.
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(state.factory_ecoef[k], 0.5, 1e-11);
        EXPECT_NEAR(state.factory_icoef[k], 0.5, 1e-11);
    }
}

TEST(CalibrationTransfer, NineByteSectorsUseTheirOwnBands) {
    FakeSpirometer device;
    put_block_at(device.sector_memory(60), 0, kFactoryBlock);
    put_block_at(device.sector_memory(61), 0, kNormalBlock);
    DeviceState state;

    EXPECT_EQ(read_factory_calibration(device, state), CalibrationRead::taken);
    EXPECT_EQ(read_normal_calibration(device, state), CalibrationRead::taken);
    // Factory i4 = 2^-11 from sector 60 is kept (band 0.001); normal i4 = 2^-11 is not (band 1e-06).
    EXPECT_EQ(state.factory_icoef, c1_to_c5(4, 0.5, -2, 0.00048828125, 0));
    EXPECT_EQ(state.normal_icoef, c1_to_c5(3, 4, -1, 0, 0));
    EXPECT_EQ(state.normal_ecoef, c1_to_c5(2, 1, 0.5, 8, 0.25));
    EXPECT_EQ(device.sector_reads, (std::vector<std::pair<int, int>>{{60, 81}, {61, 91}}));
    EXPECT_EQ(device.waited, std::chrono::milliseconds(80));

    // Erased sectors, a silent device and a lost chunk are all refused.
    FakeSpirometer erased;
    DeviceState untouched = state_with_sentinels();
    EXPECT_EQ(read_normal_calibration(erased, untouched), CalibrationRead::empty_memory);
    FakeSpirometer lossy;
    put_block_at(lossy.sector_memory(61), 0, kNormalBlock);
    lossy.lost_sector_chunks = 1;
    EXPECT_EQ(read_normal_calibration(lossy, untouched), CalibrationRead::no_reply);
    expect_sentinels(untouched);
}

TEST(CalibrationTransfer, AbsoluteCalibrationOnTheSixtyFiveByteDeviceWritesLayoutAAndTheDefaultClimate) {
    FakeSpirometer device;
    DeviceState state;
    write_absolute_calibration(device, state, 4);

    ASSERT_EQ(device.eeprom_writes.size(), 4u);
    EXPECT_EQ(device.eeprom_writes[0].address, 110);
    EXPECT_EQ(device.eeprom_writes[0].bytes.size(), 64u);
    EXPECT_EQ(device.eeprom_writes[1].address, 35);
    EXPECT_EQ(device.eeprom_writes[1].bytes.size(), 16u);
    EXPECT_EQ(device.eeprom_writes[2].address, 174);
    EXPECT_EQ(device.eeprom_writes[2].bytes.size(), 80u);
    EXPECT_EQ(device.eeprom_writes[3].address, 100);
    // 760 mmHg = F8 02 00 00, 22 °C, 40 %.
    EXPECT_EQ(device.eeprom_writes[3].bytes, (std::vector<std::uint8_t>{0xF8, 0x02, 0x00, 0x00, 22, 40}));

    // The blocks are mirrored into the read image; the climate goes only into the write image.
    EXPECT_EQ(device.ee_read_image[174 + 7], device.eeprom[174 + 7]);
    EXPECT_EQ(device.ee_read_image[110 + 7], device.eeprom[110 + 7]);
    EXPECT_EQ(device.ee_read_image[100], 0);
    EXPECT_EQ(device.ee_write_image[100], 0xF8);

    // Both sets hold the built-in set, and the device gives them back from where they were written.
    EXPECT_EQ(factory_set(state), calibration::default_calibration);
    EXPECT_EQ(normal_set(state), calibration::default_calibration);
    DeviceState read_back;
    EXPECT_EQ(ee_read_factory_calibration(device, read_back), CalibrationRead::taken);
    EXPECT_EQ(ee_read_normal_calibration(device, read_back), CalibrationRead::taken);
    EXPECT_EQ(normal_set(read_back), calibration::default_calibration);
    // The built-in i4 and i5 are 0, so the factory band changes nothing.
    EXPECT_EQ(factory_set(read_back), calibration::default_calibration);
}

TEST(CalibrationTransfer, OverrideWithTheEightFeatureLayoutWritesLayoutBOnly) {
    const calibration::CoefficientSet working{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    FakeSpirometer device;
    DeviceState state;
    set_calibration_climate(state, {745, 19, 55});
    state.normal_ecoef[6] = 0.125;  // c7 keeps its value and is written with the sixteen coefficients

    write_absolute_calibration_override(device, state, working, 4, 10);

    ASSERT_EQ(device.eeprom_writes.size(), 2u);
    EXPECT_EQ(device.eeprom_writes[0].address, 128);
    EXPECT_EQ(device.eeprom_writes[0].bytes.size(), 128u);
    EXPECT_EQ(device.eeprom_writes[1].address, 0);
    EXPECT_EQ(device.eeprom_writes[1].bytes.size(), 128u);
    EXPECT_EQ(calibration_climate(state), (CalibrationClimate{745, 19, 55}));
    // Normal e7 = 0.125 (3FC0 0000 0000 0000) at bytes 48..55 of the normal block at 0.
    EXPECT_EQ(device.eeprom[55], 0x3F);
    EXPECT_EQ(device.eeprom[54], 0xC0);
    EXPECT_EQ(normal_set(state), working);
    EXPECT_EQ(factory_set(state), working);

    FakeSpirometer five_features;
    write_absolute_calibration_override(five_features, state, working, 4, 0);
    ASSERT_EQ(five_features.eeprom_writes.size(), 4u);
    EXPECT_EQ(five_features.eeprom_writes[3].address, 100);
    EXPECT_EQ(calibration_climate(state), kDefaultCalibrationClimate);
}

TEST(CalibrationTransfer, NineByteDeviceGetsBothBlocksAsEightyOneByteSectorWrites) {
    FakeSpirometer device;
    DeviceState state;
    const CoefficientBuffer buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    write_copy_calibration(device, state, buffer, 0);

    ASSERT_EQ(device.sector_writes.size(), 2u);
    EXPECT_EQ(device.sector_writes[0].address, 60);
    EXPECT_EQ(device.sector_writes[1].address, 61);
    for (const MemoryWrite& w : device.sector_writes) {
        EXPECT_EQ(w.length, 81);
        EXPECT_EQ(w.bytes.size(), 80u);
    }
    // The eight bytes after the block carry no data and go out as 0.
    for (int i = 80; i < 88; ++i) EXPECT_EQ(device.sector_memory(61)[i], 0) << i;
    EXPECT_TRUE(device.eeprom_writes.empty());
    EXPECT_EQ(device.waited, std::chrono::milliseconds(120));  // 40 after each block, 40 after both

    DeviceState read_back;
    EXPECT_EQ(read_normal_calibration(device, read_back), CalibrationRead::taken);
    // Normal i4 = 9 and i5 = 10 lie outside the sector band of 1e-06.
    EXPECT_EQ(normal_set(read_back), (calibration::CoefficientSet{{1, 2, 3, 4, 5}, {6, 7, 8, 0, 0}}));
}

TEST(CalibrationTransfer, DevicesWithoutCalibrationMemoryAreNotWritten) {
    FakeSpirometer device;
    DeviceState state;
    write_absolute_calibration(device, state, 5);
    write_normal_to_factory(device, state, 5);
    EXPECT_TRUE(device.eeprom_writes.empty());
    EXPECT_TRUE(device.sector_writes.empty());
    EXPECT_EQ(normal_set(state), calibration::default_calibration);  // the sets still change in memory
}

// Each writer says whether the device took every write of its set; a normal set it refused is no longer
// counted as the device's own, so the working set does not take it.
TEST(CalibrationTransfer, WritersSayWhetherTheDeviceAcceptedTheSet) {
    struct Case {
        const char* name;
        std::function<bool(FakeSpirometer&, DeviceState&)> write;
        bool writes_normal_set;
    };
    const Case cases[] = {
        {"eeprom normal", [](auto& m, auto& s) { return ee_write_normal_calibration(m, s); }, true},
        {"eeprom factory", [](auto& m, auto& s) { return ee_write_factory_calibration(m, s); }, false},
        {"eeprom climate", [](auto& m, auto& s) { return ee_write_calibration_climate(m, s); }, false},
        {"eeprom layout B normal", [](auto& m, auto& s) { return ee_write_new_normal_calibration(m, s); },
         true},
        {"sector normal", [](auto& m, auto& s) { return write_normal_calibration(m, s); }, true},
        {"sector factory", [](auto& m, auto& s) { return write_factory_calibration(m, s); }, false},
        {"radio base normal", [](auto& m, auto& s) { return rf_write_normal_calibration(m, s); }, false},
        {"both sets, sixty-five-byte", [](auto& m, auto& s) { return write_absolute_calibration(m, s, 4); },
         true},
        {"both sets, nine-byte", [](auto& m, auto& s) { return write_absolute_calibration(m, s, 0); }, true},
        {"normal to factory", [](auto& m, auto& s) { return write_normal_to_factory(m, s, 4); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool refused : {false, true}) {
            FakeSpirometer device;
            device.refuse_writes = refused;
            DeviceState state;
            state.normal_set_from_device = 1;
            EXPECT_EQ(c.write(device, state), !refused);
            if (c.writes_normal_set) {
                EXPECT_EQ(state.normal_set_from_device, refused ? 0 : 1);
            }
        }
    }
    // A device that keeps no calibration is not written, and nothing written is nothing accepted.
    FakeSpirometer device;
    DeviceState state;
    EXPECT_FALSE(write_absolute_calibration(device, state, 5));
}

TEST(CalibrationTransfer, NormalToFactoryWritesTheFactorySetOnly) {
    FakeSpirometer device;
    DeviceState state;
    put_stored_coefficients(state.normal_ecoef, state.normal_icoef, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    write_normal_to_factory(device, state, 4);
    ASSERT_EQ(device.eeprom_writes.size(), 2u);
    EXPECT_EQ(device.eeprom_writes[0].address, 110);
    EXPECT_EQ(device.eeprom_writes[1].address, 35);
    EXPECT_EQ(factory_set(state), normal_set(state));
}

TEST(CalibrationTransfer, RadioBaseBlocksSitAtZeroAndSixtyFour) {
    FakeSpirometer device;
    DeviceState state;
    set_both_device_sets(state, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    rf_write_factory_calibration(device, state);
    rf_write_normal_calibration(device, state);
    ASSERT_EQ(device.radio_base_writes.size(), 2u);
    EXPECT_EQ(device.radio_base_writes[0].address, 0);
    EXPECT_EQ(device.radio_base_writes[1].address, 64);
    // The normal block ends at 143: nothing beyond it is written.
    EXPECT_EQ(device.radio_base_writes[1].bytes.size(), 80u);

    put_block_at(device.radio_base, 0, kFactoryBlock);
    put_block_at(device.radio_base, 64, kNormalBlock);
    DeviceState read_back;
    EXPECT_EQ(rf_read_factory_calibration(device, read_back), CalibrationRead::taken);
    EXPECT_EQ(rf_read_normal_calibration(device, read_back), CalibrationRead::taken);
    EXPECT_EQ(read_back.normal_ecoef, c1_to_c5(2, 1, 0.5, 8, 0.25));
    // The normal block overlaps the factory block from 64 on, so the factory read sees normal e1, e2 there.
    EXPECT_EQ(read_back.factory_icoef, c1_to_c5(4, 0.5, -2, 2, 1));

    FakeSpirometer never_read;  // the radio base image is zeros until read
    DeviceState untouched = state_with_sentinels();
    EXPECT_EQ(rf_read_normal_calibration(never_read, untouched), CalibrationRead::empty_memory);
    expect_sentinels(untouched);
}

}  // namespace
}  // namespace spiro::device::calibration_transfer_test
