// The byte blocks of the device calibration sets: layouts, plausibility, the i4/i5 band and the climate.
// Expected bytes are IEEE doubles written out by hand: 1.0 is 3FF0 0000 0000 0000, so its little-endian
// bytes are six zeros, then F0 3F.
#include "device/calibration_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace spiro::device::calibration_block_test {
namespace {

// The two top bytes (little-endian bytes 6 and 7) of doubles whose lower six bytes are zero.
struct RoundDouble {
    double value;
    std::uint8_t byte6, byte7;
};
constexpr RoundDouble kOne{1.0, 0xF0, 0x3F}, kTwo{2.0, 0x00, 0x40}, kThree{3.0, 0x08, 0x40},
    kFour{4.0, 0x10, 0x40}, kHalf{0.5, 0xE0, 0x3F}, kMinusTwo{-2.0, 0x00, 0xC0}, kQuarter{0.25, 0xD0, 0x3F},
    kMinusOne{-1.0, 0xF0, 0xBF}, kEight{8.0, 0x20, 0x40}, kMinusHalf{-0.5, 0xE0, 0xBF};

void expect_round_double_at(std::span<const std::uint8_t> block, std::size_t offset, const RoundDouble& d) {
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(block[offset + i], 0) << "offset " << offset + i;
    EXPECT_EQ(block[offset + 6], d.byte6) << "offset " << offset + 6;
    EXPECT_EQ(block[offset + 7], d.byte7) << "offset " << offset + 7;
}

TEST(CalibrationBlock, TenCoefficientBlockKeepsTheStoredOrder) {
    calibration::CoefficientSet set;
    set.exp = {kOne.value, kTwo.value, kThree.value, kQuarter.value, kMinusOne.value};
    set.ins = {kFour.value, kHalf.value, kMinusTwo.value, kEight.value, kMinusHalf.value};
    const TenCoefficientBlock block = encode_ten_coefficient_block(set);

    // e1 e2 e3 i1 i2 i3 e4 e5 i4 i5
    const RoundDouble order[] = {kOne,      kTwo,     kThree,    kFour,  kHalf,
                                 kMinusTwo, kQuarter, kMinusOne, kEight, kMinusHalf};
    for (std::size_t slot = 0; slot < 10; ++slot) expect_round_double_at(block, 8 * slot, order[slot]);

    EXPECT_EQ(decode_ten_coefficient_block(block), set);
}

TEST(CalibrationBlock, TenCoefficientBlockRoundTripsTheBuiltInSetBitForBit) {
    const TenCoefficientBlock block = encode_ten_coefficient_block(calibration::default_calibration);
    const calibration::CoefficientSet back = decode_ten_coefficient_block(block);
    EXPECT_EQ(std::memcmp(&back, &calibration::default_calibration, sizeof back), 0);
}

TEST(CalibrationBlock, SixteenCoefficientBlockIsExpiratoryThenInspiratory) {
    SixteenCoefficients set;
    set.exp = {kOne.value,  kTwo.value,     kThree.value, kFour.value,
               kHalf.value, kQuarter.value, kEight.value, kMinusOne.value};
    set.ins = {kMinusTwo.value, kMinusHalf.value, kOne.value, kOne.value,
               kOne.value,      kOne.value,       kOne.value, kFour.value};
    const SixteenCoefficientBlock block = encode_sixteen_coefficient_block(set);

    expect_round_double_at(block, 0, kOne);         // e1
    expect_round_double_at(block, 56, kMinusOne);   // e8
    expect_round_double_at(block, 64, kMinusTwo);   // i1
    expect_round_double_at(block, 72, kMinusHalf);  // i2
    expect_round_double_at(block, 120, kFour);      // i8
    EXPECT_EQ(decode_sixteen_coefficient_block(block), set);
}

std::vector<std::uint8_t> block_of(std::size_t size, std::uint8_t fill) {
    return std::vector<std::uint8_t>(size, fill);
}

TEST(CalibrationBlock, BlankMemoryIsCountedAsMoreThanSeventyFiveBytesOfZeroOrFF) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        BlockVerdict verdict;
    };
    std::vector<Case> cases;
    cases.push_back({"80 bytes FF", block_of(80, 0xFF), BlockVerdict::empty_memory});
    cases.push_back({"80 bytes 00", block_of(80, 0x00), BlockVerdict::empty_memory});
    {
        // 76 zero bytes: four doubles of 0 lose one byte each to 3F at the top, the rest stay 0.
        auto b = block_of(80, 0x00);
        for (std::size_t slot : {0, 1, 2, 3}) b[8 * slot + 7] = 0x3F;
        cases.push_back({"76 zeros", b, BlockVerdict::empty_memory});
    }
    {
        // 75 zero bytes and five 3F bytes: small finite numbers, so the block is believed.
        auto b = block_of(80, 0x00);
        for (std::size_t slot : {0, 1, 2, 3, 4}) b[8 * slot + 7] = 0x3F;
        cases.push_back({"75 zeros", b, BlockVerdict::plausible});
    }
    {
        // 75 bytes FF and five others: at least five doubles are all FF, which is not a number.
        auto b = block_of(80, 0xFF);
        for (std::size_t i : {0, 8, 16, 24, 32}) b[i] = 0x00;
        cases.push_back({"75 FF", b, BlockVerdict::not_finite});
    }
    {
        auto b = block_of(80, 0x00);
        for (std::size_t slot = 0; slot < 10; ++slot) b[8 * slot + 7] = 0x3F;
        b[6 * 8 + 6] = 0xF0;  // e4 := 7FF0 0000 0000 0000, infinity
        b[6 * 8 + 7] = 0x7F;
        cases.push_back({"infinite e4", b, BlockVerdict::not_finite});
    }
    {
        auto b = block_of(128, 0x00);
        cases.push_back({"128 bytes 00", b, BlockVerdict::empty_memory});
        for (std::size_t i = 0; i < 128; ++i) b[i] = static_cast<std::uint8_t>(0x10 + i % 0x20);
        cases.push_back({"128 mixed bytes", b, BlockVerdict::plausible});
    }
    {
        const auto b = encode_ten_coefficient_block(calibration::default_calibration);
        cases.push_back(
            {"built-in set", std::vector<std::uint8_t>(b.begin(), b.end()), BlockVerdict::plausible});
    }
    for (const Case& c : cases) EXPECT_EQ(judge_coefficient_block(c.block), c.verdict) << c.name;
}

TEST(CalibrationBlock, HigherInspiratoryCoefficientsOutsideTheirBandBecomeZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, band, kept;
    };
    const Case cases[] = {
        {0.0005, kEepromFactoryBand, 0.0},     // factory i4 from the EEPROM: band 1e-07
        {0.0005, kSectorFactoryBand, 0.0005},  // the same value from sector 60: band 0.001
        {0.001, kEepromNormalBand, 0.001},     // the bound itself is inside
        {-0.001, kEepromNormalBand, -0.001},
        {-2e-06, kSectorNormalBand, 0.0},
        {9e-08, kEepromFactoryBand, 9e-08},
        {nan, 1.0, 0.0},
        {inf, 1.0, 0.0},
        {-inf, 1.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keep_within_band(c.value, c.band), c.kept) << c.value << " in " << c.band;
}

TEST(CalibrationBlock, OnlyInspiratoryC4AndC5AreClamped) {
    DeviceCoefficients icoef = {5.0, -5.0, 5.0, 0.5, -0.5, 7.0, 7.0, 7.0};
    clamp_higher_inspiratory(icoef, kEepromNormalBand);
    EXPECT_EQ(icoef, (DeviceCoefficients{5.0, -5.0, 5.0, 0.0, 0.0, 7.0, 7.0, 7.0}));
}

TEST(CalibrationBlock, ClimateBlockIsPressureTemperatureHumidity) {
    // 760 = 0x02F8.
    const ClimateBlock block = encode_climate_block(kDefaultCalibrationClimate);
    EXPECT_EQ(block, (ClimateBlock{0xF8, 0x02, 0x00, 0x00, 22, 40}));
    EXPECT_EQ(decode_climate_block(block), kDefaultCalibrationClimate);

    const ClimateBlock erased = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(decode_climate_block(erased), (CalibrationClimate{-1, 255, 255}));
}

TEST(CalibrationBlock, ImplausibleClimateIsReplaced) {
    struct Case {
        CalibrationClimate read, corrected;
        bool replaced;
    };
    const Case cases[] = {
        {{2500, 30, 50}, {760, 22, 40}, true},     {{900, 210, 120}, {900, 22, 40}, false},
        {{500, 200, 100}, {500, 200, 100}, false},  // all three at their bounds are kept
        {{2000, 0, 0}, {2000, 0, 0}, false},       {{499, 20, 50}, {760, 22, 40}, true},
        {{2001, 20, 50}, {760, 22, 40}, true},     {{-1, 255, 255}, {760, 22, 40}, true},  // erased memory
        {{0, 0, 0}, {760, 22, 40}, true},
    };
    for (const Case& c : cases) {
        const CorrectedClimate result = correct_calibration_climate(c.read);
        EXPECT_EQ(result.climate, c.corrected) << c.read.pressure;
        EXPECT_EQ(result.pressure_out_of_range, c.replaced) << c.read.pressure;
    }
}

}  // namespace
}  // namespace spiro::device::calibration_block_test
