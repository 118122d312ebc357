// Decoding of status reports and command replies between tests, from hand-built reports.
#include "device/idle_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>

#include "device/climate_readings.h"

namespace spiro::device::idle_decoder_test {
namespace {

// A report as the handler hands it over: without its id byte, so report byte k is data[k - 1].
std::vector<std::uint8_t> report(std::initializer_list<std::pair<int, int>> bytes) {
    std::vector<std::uint8_t> data(64, 0);
    for (const auto& [k, v] : bytes) data.at(static_cast<std::size_t>(k - 1)) = static_cast<std::uint8_t>(v);
    return data;
}

void put_payload(std::vector<std::uint8_t>& data, int count, int first_value) {
    for (int i = 0; i < count && 14 + i < 64; ++i)
        data[static_cast<std::size_t>(14 + i)] = static_cast<std::uint8_t>(first_value + i);
}

struct DecoderFixture {
    DeviceMemory memory;
    ClimateReadings climate;
    std::uint8_t device_status = 0, device_status2 = 0, climate_label_done = 0;
    std::int32_t ir_temp1_raw = 0, ir_temp2_raw = 0;
    double ir_temp1 = 0, ir_temp2 = 0, weather_temperature = 0;
    IdleDecoderContext context{
        memory, climate,
        StatusReportTargets{device_status, device_status2, ir_temp1_raw, ir_temp1, ir_temp2_raw, ir_temp2,
                            weather_temperature, climate_label_done}};
    void decode(const std::vector<std::uint8_t>& data) { decode_idle_report(context, data); }
};

// Every byte array of the memory, in one list, to check that a report changed nothing but what it names.
std::vector<std::uint8_t> all_arrays(const DeviceMemory& m) {
    std::vector<std::uint8_t> bytes;
    const auto add = [&](const auto& a) { bytes.insert(bytes.end(), a.begin(), a.end()); };
    add(m.ee_write_image), add(m.ee_read_image), add(m.ff_write_image), add(m.ff_read_image);
    add(m.device_scratch), add(m.rf_write_image), add(m.rf_read_image), add(m.temp_ring_hi),
        add(m.temp_ring_lo);
    add(m.bank_bytes), add(m.sector_write_buffer), add(m.sector_read_buffer);
    return bytes;
}

// Fills every array with a marker so that any write shows.
void mark_all(DeviceMemory& m) {
    for (auto* image : {&m.ee_write_image, &m.ee_read_image, &m.ff_write_image, &m.ff_read_image})
        image->fill(0xEE);
    m.rf_write_image.fill(0xEE), m.rf_read_image.fill(0xEE), m.device_scratch.fill(0xEE);
    m.temp_ring_hi.fill(0xEE), m.temp_ring_lo.fill(0xEE), m.bank_bytes.fill(0xEE);
    m.sector_write_buffer.fill(0xEE), m.sector_read_buffer.fill(0xEE);
}

TEST(IdleDecoderReplies, EepromFlashAndTemperatureRepliesFillTheirImages) {
    DecoderFixture f;
    auto eeprom = report({{1, 0x01}, {2, 3}, {4, 200}, {5, 50}});
    put_payload(eeprom, 50, 1);
    f.decode(eeprom);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(f.memory.ee_read_image[200 + i], 1 + i);
    EXPECT_EQ(f.memory.ee_read_image[199], 0);
    EXPECT_EQ(f.memory.ee_read_image[250], 0);
    EXPECT_EQ(f.memory.reply_addr, 200);
    EXPECT_EQ(f.memory.reply_count, 50);

    // Flash: block 64, offset 10 -> image index 74.
    auto flash = report({{1, 0x01}, {2, 1}, {3, 0x51}, {4, 64}, {5, 5}, {6, 10}});
    put_payload(flash, 5, 0x41);
    f.decode(flash);
    EXPECT_EQ(f.memory.ff_read_image[73], 0);
    EXPECT_EQ(f.memory.ff_read_image[74], 0x41);
    EXPECT_EQ(f.memory.ff_read_image[78], 0x45);
    EXPECT_EQ(f.memory.ff_read_image[79], 0);

    // Temperature: the ring position advances before the store, 9 wraps to 0.
    f.decode(report({{1, 0x01}, {2, 5}, {15, 0x0B}, {16, 0x40}}));
    EXPECT_EQ(f.memory.temp_ring_pos, 1);
    EXPECT_EQ(f.memory.temp_ring_hi[1], 0x0B);
    EXPECT_EQ(f.memory.temp_ring_lo[1], 0x40);
    for (int i = 0; i < 9; ++i) f.decode(report({{1, 0x01}, {2, 5}, {15, i}, {16, 0}}));
    EXPECT_EQ(f.memory.temp_ring_pos, 0);
    EXPECT_EQ(f.memory.temp_ring_hi[0], 8);
}

TEST(IdleDecoderReplies, RadioBaseReadRepliesGoToTheRadioImageCutAtItsEnd) {
    DecoderFixture f;
    f.memory.radio_base_read_pending = true;
    auto reply = report({{1, 0x01}, {2, 3}, {4, 250}, {5, 10}});
    put_payload(reply, 10, 100);
    f.decode(reply);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.memory.rf_read_image[250 + i], 100 + i);
    EXPECT_EQ(f.memory.ee_read_image[250], 0);

    f.memory.radio_base_read_pending = false;
    f.decode(reply);
    EXPECT_EQ(f.memory.ee_read_image[259], 109);
}

TEST(IdleDecoderReplies, StatusReportThatIsAlsoAReplyDoesBoth) {
    DecoderFixture f;
    auto data = report({{1, 0xC9}, {2, 3}, {4, 70}, {5, 8}, {17, 236}, {19, 100}, {31, 0xB1}});
    put_payload(data, 8, 0x10);
    f.decode(data);
    EXPECT_EQ(f.device_status, 0xC8);
    EXPECT_EQ(f.device_status2, 0xB1);
    EXPECT_EQ(f.climate.climate_valid, 1);
    EXPECT_EQ(f.memory.ee_read_image[70], 0x10);
    EXPECT_EQ(f.memory.ee_read_image[77], 0x17);
    // The payload bytes 15, 16 and 17 double as temperature and pressure: the pressure byte is 0x12 here.
    EXPECT_NEAR(f.climate.weather_pressure_kpa, (0x12 * 0.01953 * 0.886 / 5 + 0.095) * 111.11, 1e-9);

    // A reply alone clears climate_valid.
    f.decode(report({{1, 0x01}, {2, 3}, {4, 0}, {5, 1}}));
    EXPECT_EQ(f.climate.climate_valid, 0);
}

TEST(IdleDecoderReplies, HostileRepliesWriteNothingOutsideTheirImages) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        bool radio_base;
        bool stored;
    };
    const auto full = [](std::initializer_list<std::pair<int, int>> bytes) {
        auto data = report(bytes);
        put_payload(data, 50, 1);
        return data;
    };
    const std::vector<Case> cases = {
        {"count 255", full({{1, 1}, {2, 3}, {4, 0}, {5, 255}}), false, false},
        {"count 51", full({{1, 1}, {2, 3}, {4, 0}, {5, 51}}), false, false},
        {"radio count 255", full({{1, 1}, {2, 3}, {4, 0}, {5, 255}}), true, false},
        {"flash block and offset 255", full({{1, 1}, {2, 1}, {4, 255}, {5, 50}, {6, 255}}), false, false},
        {"flash count 255", full({{1, 1}, {2, 1}, {4, 0}, {5, 255}}), false, false},
        {"unknown code", full({{1, 1}, {2, 7}, {4, 0}, {5, 50}}), false, false},
        {"not a reply", full({{1, 0x40}, {2, 3}, {4, 0}, {5, 50}}), false, false},
        // Address 250 runs into the image's spare room (250..299): stored, and nothing beyond.
        {"address 250", full({{1, 1}, {2, 3}, {4, 250}, {5, 50}}), false, true},
        {"radio address 250", full({{1, 1}, {2, 3}, {4, 250}, {5, 50}}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderFixture f;
        mark_all(f.memory);
        f.memory.radio_base_read_pending = c.radio_base;
        DeviceMemory expected = f.memory;
        if (c.stored && c.radio_base) {
            for (int i = 0; i < 6; ++i)
                expected.rf_read_image[static_cast<std::size_t>(250 + i)] = static_cast<std::uint8_t>(1 + i);
        } else if (c.stored) {
            for (int i = 0; i < 50; ++i)
                expected.ee_read_image[static_cast<std::size_t>(250 + i)] = static_cast<std::uint8_t>(1 + i);
        }
        f.decode(c.data);
        EXPECT_EQ(all_arrays(f.memory), all_arrays(expected));
        EXPECT_EQ(f.memory.temp_ring_pos, 0);
    }
    // A short report carries fewer payload bytes: a count beyond them is refused.
    DecoderFixture f;
    const std::vector<std::uint8_t> short_reply = {0x01, 3, 0, 10, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9};
    EXPECT_FALSE(store_command_reply(f.memory, short_reply));
    EXPECT_EQ(f.memory.ee_read_image[10], 0);
}

// Status reports: each value is the report formula applied to the running mean of the reports so far.
double humidity_of_mean(double mean_byte) {
    return ((mean_byte / 255 * 4.56) / 5 - 0.16) / 0.0062;
}
double mmhg_of_byte(int b) {
    return (b * 0.01953 * 0.886 / 5 + 0.095) * 111.11 * 7.5;
}
double board_temperature(int b15, int b16) {
    return (b15 * 4 + (b16 >> 6)) / 1024.0 * 5 * 100 * 0.89;
}

TEST(IdleDecoderStatus, FirstReportGivesTheFullPressureNotAFraction) {
    DecoderFixture f;
    f.decode(report({{1, 0xC8}, {17, 236}, {19, 100}}));
    // 236 x 0.01953 = 4.60908; x 0.886 / 5 = 0.816729; + 0.095 = 0.911729; x 111.11 = 101.302 kPa;
    // x 7.5 = 759.77 mmHg.
    EXPECT_NEAR(f.climate.weather_pressure_kpa, 101.302, 0.001);
    EXPECT_NEAR(f.climate.weather_pressure, 759.77, 0.01);
    EXPECT_EQ(f.climate.weather_pressure_mmhg, 760);
    EXPECT_EQ(f.climate.weather_pressure_kpa10, std::trunc(759.7669 * 1.3328 + 0.5));
    // 100 / 255 x 4.56 = 1.788235; / 5 = 0.357647; - 0.16 = 0.197647; / 0.0062 = 31.88 -> 31.
    EXPECT_EQ(f.climate.weather_humidity, 31);
    const double feet = (1 - std::pow(f.climate.weather_pressure * 1.333224 / 1013.25, 0.190284)) * 145366.45;
    EXPECT_NEAR(f.climate.weather_altitude_ft, feet, 1e-9);
    EXPECT_NEAR(f.climate.weather_altitude_m, feet / 3.2808399, 1e-9);
}

// The ambient values take a pressure only inside 150..2000 mmHg: mmHg = (b × 0.01953 × 0.886 / 5 + 0.095) ×
// 111.11 × 7.5 = 2.88392 b + 79.166, so byte 24 gives 148 mmHg (refused) and byte 25 gives 151; byte 0 (79)
// and no report at all (0) give none.
TEST(IdleDecoderStatus, OnlyAPressureInRangeReachesTheAmbientValues) {
    EXPECT_FALSE(ambient_pressure(DecoderFixture{}.climate).has_value());
    for (const auto& [pressure_byte, expected] :
         {std::pair{0, 0}, std::pair{24, 0}, std::pair{25, 151}, std::pair{236, 760}}) {
        DecoderFixture f;
        f.decode(report({{1, 0xC8}, {17, pressure_byte}, {19, 100}}));
        EXPECT_EQ(ambient_pressure(f.climate).value_or(0), expected) << pressure_byte;
    }
}

TEST(IdleDecoderStatus, RunningMeansOverTheReportsSoFar) {
    DecoderFixture f;
    const int pressures[] = {236, 230, 240, 238};
    const int humidities[] = {100, 120, 90, 101};
    for (int k = 0; k < 4; ++k) {
        f.decode(report({{1, 0xC8}, {15, 13}, {16, 0x80}, {17, pressures[k]}, {19, humidities[k]}}));
    }
    const double pressure =
        (mmhg_of_byte(236) + mmhg_of_byte(230) + mmhg_of_byte(240) + mmhg_of_byte(238)) / 4;
    EXPECT_NEAR(f.climate.weather_pressure, pressure, 1e-9);
    EXPECT_EQ(f.climate.weather_humidity, static_cast<int>(humidity_of_mean((100 + 120 + 90 + 101) / 4.0)));
    // Board sensor: (13 x 4 + 2) / 1024 x 445 = 23.4668 °C in every report; the infrared bytes are 0
    // (-273 °C), so the board reading is taken.
    EXPECT_NEAR(f.weather_temperature, board_temperature(13, 0x80), 1e-9);
    EXPECT_EQ(f.climate.weather_temp_c, 23);

    // The infrared sensor wins when above 4 °C: bytes 40, 41 = 0x3A, 0x98 give raw 14942, 25.698 °C.
    f.decode(report({{1, 0xC8}, {15, 13}, {16, 0x80}, {17, 236}, {19, 100}, {40, 0x3A}, {41, 0x98}}));
    const double ir = 14942 * 0.019999557717824 - 273.135507739938;
    EXPECT_EQ(f.ir_temp2_raw, 14942);
    EXPECT_NEAR(f.weather_temperature, (4 * board_temperature(13, 0x80) + ir) / 5, 1e-9);
    // Neither sensor above 4 °C: the newest entry keeps the last reading.
    f.decode(report({{1, 0xC8}, {17, 236}, {19, 100}}));
    EXPECT_NEAR(f.weather_temperature, (4 * board_temperature(13, 0x80) + 2 * ir) / 6, 1e-9);
}

TEST(IdleDecoderStatus, MeansCoverAtMostTheLastHundredAndFiftyReports) {
    DecoderFixture f;
    for (int k = 0; k < 60; ++k) f.decode(report({{1, 0xC8}, {15, 10}, {17, 200}, {19, 50}}));
    for (int k = 0; k < 100; ++k) f.decode(report({{1, 0xC8}, {15, 12}, {17, 236}, {19, 100}}));
    EXPECT_NEAR(f.climate.weather_pressure, mmhg_of_byte(236), 1e-9);
    EXPECT_EQ(f.climate.weather_humidity, 31);
    EXPECT_NEAR(f.weather_temperature, board_temperature(12, 0), 1e-9);

    // A new climate source starts the means again.
    reset_climate_means(f.climate);
    f.decode(report({{1, 0xC8}, {15, 10}, {17, 200}, {19, 50}}));
    EXPECT_NEAR(f.climate.weather_pressure, mmhg_of_byte(200), 1e-9);
    EXPECT_NEAR(f.weather_temperature, board_temperature(10, 0), 1e-9);
}

TEST(IdleDecoderStatus, ReadoutOncePerTickAndChargeCurrent) {
    DecoderFixture f;
    f.decode(report({{1, 0xC8}, {15, 13}, {16, 0x80}, {17, 236}, {19, 100}, {25, 200}, {26, 0xC0}}));
    EXPECT_EQ(f.climate.climate_readout, "23.5 C  759 mmHg  31 %H");
    EXPECT_EQ(f.climate_label_done, 1);
    // 200 x 4 + 3 = 803; 803 / 1024 = 0.7841797 x 4.54 = 3.5601758 V;
    // (2994.43 - 3560.1758) / 4.067 = -565.7458 / 4.067 = -139.1064 mA.
    EXPECT_EQ(f.climate.charge_raw, 803);
    EXPECT_NEAR(f.climate.charge_voltage, 3.5601758, 1e-6);
    EXPECT_NEAR(f.climate.charge_current_ma, -139.1064, 1e-3);

    f.decode(report({{1, 0xC8}, {15, 20}, {17, 100}, {19, 200}}));
    EXPECT_EQ(f.climate.climate_readout, "23.5 C  759 mmHg  31 %H");  // same tick: not rewritten
}

// Nine-byte replies: r0..r7 are report bytes 1..8 (data[0..7]).
std::vector<std::uint8_t> nine_byte_reply(int marker, int kind, int bank, std::array<int, 4> d) {
    return {static_cast<std::uint8_t>(marker), static_cast<std::uint8_t>(kind),
            static_cast<std::uint8_t>(bank),   0xA0,
            static_cast<std::uint8_t>(d[0]),   static_cast<std::uint8_t>(d[1]),
            static_cast<std::uint8_t>(d[2]),   static_cast<std::uint8_t>(d[3])};
}

TEST(NineByteReplies, BanksFillTheSectorReadBufferInChunkOrder) {
    DeviceMemory m;
    // The chunk 01..08 reads back as bank 2 = 08 07 06 05 and bank 3 = 04 03 02 01.
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0x01, 2, {8, 7, 6, 5}));
    EXPECT_EQ(m.sector_read_length, 0);
    EXPECT_EQ(m.diag_hex_line, "08 07 06 05 ");
    EXPECT_EQ(m.diag_status_bits, "1010");
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0x01, 3, {4, 3, 2, 1}));
    EXPECT_EQ(m.sector_read_length, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(m.sector_read_buffer.begin(), m.sector_read_buffer.begin() + 8),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Wrong marker, other banks and other hardware versions change nothing.
    const DeviceMemory before = m;
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA2, 0x01, 3, {9, 9, 9, 9}));
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0x01, 4, {9, 9, 9, 9}));
    decode_nine_byte_reply(m, 4, nine_byte_reply(0xA1, 0x01, 3, {9, 9, 9, 9}));
    decode_nine_byte_reply(m, 0, std::vector<std::uint8_t>{0xA1, 1, 3});
    EXPECT_EQ(all_arrays(m), all_arrays(before));
    EXPECT_EQ(m.sector_read_length, 8);
}

TEST(NineByteReplies, FullReadBufferTakesNoMoreChunks) {
    DeviceMemory m;
    mark_all(m);
    for (int k = 0; k < 200; ++k) decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0x01, 3, {k, k, k, k}));
    EXPECT_EQ(m.sector_read_length, 1000);      // 125 chunks of 8 fit in 1004 bytes
    EXPECT_EQ(m.sector_read_buffer[992], 124);  // the last chunk's byte 0 (bank 3 gives bytes 0..3)
    EXPECT_EQ(m.sector_read_buffer[1000], 0xEE);
    m.sector_read_length = -8;  // a damaged count writes nowhere
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0x01, 3, {1, 1, 1, 1}));
    EXPECT_EQ(m.sector_read_length, -8);
}

TEST(NineByteReplies, SerialRepliesGiveTheSerialNumber) {
    DeviceMemory m;
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0xC5, 2, {0x77, 0x66, 0x55, 0x44}));
    EXPECT_EQ(m.serial.device_serial_hex, "77665544");
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0xC5, 3, {0x33, 0x22, 0x11, 0x0A}));
    EXPECT_EQ(m.serial.device_serial_hex, "776655443322110a");
    EXPECT_EQ(m.serial.device_serial_bytes,
              (std::array<std::uint8_t, 8>{0x0A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(m.serial.device_serial_number, 0x0A * 256 + 0x11);
    // A repeated bank-3 reply does not make the text grow; a bank-2 reply restarts it.
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0xC5, 3, {0x33, 0x22, 0x11, 0x0A}));
    EXPECT_EQ(m.serial.device_serial_hex.size(), 16u);
    decode_nine_byte_reply(m, 0, nine_byte_reply(0xA1, 0xC5, 2, {1, 2, 3, 4}));
    EXPECT_EQ(m.serial.device_serial_hex, "01020304");
}

}  // namespace
}  // namespace spiro::device::idle_decoder_test
