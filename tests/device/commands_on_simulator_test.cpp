// The command routines against the simulated spirometers, through the simulated HID backend in virtual
// time: what the device receives equals the command layouts, reads fill the images, writes land in the
// device's memory, failed writes are retried once and marked, hostile replies stay inside the images.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "device/device_commands.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/field_codecs.h"
#include "device/idle_decoder.h"
#include "device/serial_number.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "support/spirometer_path.h"
#include "workstation/workstation.h"

namespace spiro::device::commands_on_simulator_test {
namespace {

using simulator::Command;
using Bytes = std::vector<std::uint8_t>;

// The whole path of the program: the simulated spirometer on the simulated bus, the device link that
// identifies and binds it, the report handler and ring, the acquisition tick with the idle decoders, and
// the command routines writing to the bound device.
struct SimulatorFixture : test::SpirometerPath {
    explicit SimulatorFixture(std::shared_ptr<simulator::SimulatedSpirometer> spirometer)
        : model(std::move(spirometer)) {
        bus.attach(model);
        device_link.bind_spirometer();
    }

    // Output reports the device received (report id first).
    std::vector<Bytes> received() const {
        std::vector<Bytes> all;
        for (const auto& r : model->received()) all.push_back(r.bytes);
        return all;
    }

    DeviceMemory& memory = ws->device->memory;
    std::string& status_line = ws->device->link.status_bar.static_text2;
    std::shared_ptr<simulator::SimulatedSpirometer> model;
};

struct LongReportDevice : SimulatorFixture {
    explicit LongReportDevice(simulator::SpirometerProfile profile = simulator::cumbra_spiro_100())
        : SimulatorFixture(std::make_shared<simulator::SixtyFiveByteSpirometer>(profile)) {}
    simulator::SixtyFiveByteSpirometer& device() {
        return static_cast<simulator::SixtyFiveByteSpirometer&>(*model);
    }
};

struct NineByteDevice : SimulatorFixture {
    NineByteDevice() : SimulatorFixture(std::make_shared<simulator::NineByteSpirometer>()) {}
    simulator::NineByteSpirometer& device() { return static_cast<simulator::NineByteSpirometer&>(*model); }
};

Bytes report_of(std::size_t length, std::initializer_list<std::pair<int, int>> bytes) {
    Bytes r(length, 0);
    for (const auto& [k, v] : bytes) r.at(static_cast<std::size_t>(k)) = static_cast<std::uint8_t>(v);
    return r;
}

Bytes with_payload(Bytes r, int first, std::span<const std::uint8_t> payload) {
    std::copy(payload.begin(), payload.end(), r.begin() + first);
    return r;
}

TEST(CommandsOnSimulator, EepromRequestsEqualTheTablesAndReadsFillTheImage) {
    LongReportDevice f;
    f.commands.h_read_eeprom(0, 250);
    const Bytes idle = report_of(65, {});
    std::vector<Bytes> expected;
    for (const int address : {0, 50, 100, 150, 200}) {
        expected.push_back(report_of(65, {{1, 0x01}, {2, 0x03}, {4, address}, {5, 50}}));
    }
    expected.push_back(idle);
    EXPECT_EQ(f.received(), expected);
    EXPECT_TRUE(std::equal(f.device().eeprom().begin(), f.device().eeprom().begin() + 250,
                           f.memory.ee_read_image.begin()));
    ee_get_serial(f.memory);
    EXPECT_EQ(f.memory.serial.device_serial_hex, "534F0017A9160100");
    EXPECT_EQ(f.memory.serial.device_serial_number, 0x01 + 0x00 * 256);  // bytes 76 and 77
    EXPECT_EQ(f.status_line, "");
}

TEST(CommandsOnSimulator, EepromWritesLandInTheDevice) {
    LongReportDevice f;
    const simulator::Eeprom before = f.device().eeprom();
    std::iota(f.memory.ee_write_image.begin(), f.memory.ee_write_image.end(), 7);
    f.commands.h_write_eeprom(110, 64);
    const auto image = std::span<const std::uint8_t>(f.memory.ee_write_image);
    const std::vector<Bytes> expected = {
        with_payload(report_of(65, {{1, 1}, {2, 4}, {4, 110}, {5, 50}}), 15, image.subspan(110, 50)),
        with_payload(report_of(65, {{1, 1}, {2, 4}, {4, 160}, {5, 14}}), 15, image.subspan(160, 14)),
        report_of(65, {})};
    EXPECT_EQ(f.received(), expected);
    EXPECT_TRUE(std::equal(f.device().eeprom().begin() + 110, f.device().eeprom().begin() + 174,
                           image.begin() + 110));
    // Nothing outside 110..173 changed.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 110, f.device().eeprom().begin()));
    EXPECT_TRUE(std::equal(before.begin() + 174, before.end(), f.device().eeprom().begin() + 174));
}

TEST(CommandsOnSimulator, FlashChunksAndOwnerText) {
    LongReportDevice f;
    f.commands.h_read_flash(0x513C, 10);
    EXPECT_EQ(f.received(),
              (std::vector<Bytes>{report_of(65, {{1, 1}, {2, 1}, {3, 0x51}, {4, 0}, {5, 4}, {6, 60}}),
                                  report_of(65, {{1, 1}, {2, 1}, {3, 0x51}, {4, 64}, {5, 6}, {6, 0}})}));
    ff_write_pic_string(f.commands, 0x5100, "Northside Clinic");
    EXPECT_EQ(f.device().flash()[0x5100], 16);
    EXPECT_EQ(f.device().flash()[0x5101], 'N');
    f.memory.ff_read_image.fill(0);
    EXPECT_EQ(ff_read_pic_string(f.commands, 0x5100), "Northside Clinic");
    EXPECT_EQ(ff_read_pic_string(f.commands, 0x5200), std::nullopt);  // erased flash: length FF
}

TEST(CommandsOnSimulator, ControlAndTemperatureCommands) {
    LongReportDevice f;
    f.commands.base_initiate();
    f.commands.set_power(1);
    f.commands.read_temperature();
    f.commands.do_spiro();  // a nine-byte report: refused by the HID layer, never reaches the device
    EXPECT_EQ(f.received(),
              (std::vector<Bytes>{report_of(65, {}),
                                  report_of(65, {{30, 0x81}, {31, 0x81}, {32, 0x80}, {33, 0x81}}),
                                  report_of(65, {{1, 1}, {2, 5}})}));
    EXPECT_EQ(f.device().charge_rate(), (std::array<std::uint8_t, 2>{0x80, 0x81}));
    EXPECT_EQ(f.memory.temp_ring_pos, 1);
    f.commands.get_temperature();
    EXPECT_GT(f.memory.temperature_avg, 0);
}

TEST(CommandsOnSimulator, FailedWriteIsRetriedOnceThenMarked) {
    {
        LongReportDevice f;
        f.model->faults().fail_next_writes = 1;
        f.commands.h_read_eeprom(0, 50);
        const auto& log = f.model->received();
        ASSERT_GE(log.size(), 2u);
        EXPECT_FALSE(log[0].accepted);
        EXPECT_EQ(log[1].bytes, log[0].bytes);
        EXPECT_TRUE(log[1].accepted);
        EXPECT_EQ(f.status_line, "Re");
        EXPECT_EQ(f.memory.ee_read_image[0], f.device().eeprom()[0]);  // the retry's reply arrived
    }
    {
        LongReportDevice f;
        std::fill(f.memory.ee_write_image.begin(), f.memory.ee_write_image.end(), 0x5A);
        f.model->faults().fail_next_writes = 2;
        f.commands.h_write_eeprom(0, 60);
        const auto& log = f.model->received();
        ASSERT_EQ(log.size(), 4u);  // first chunk twice (both failed), second chunk, idle
        EXPECT_FALSE(log[0].accepted);
        EXPECT_FALSE(log[1].accepted);
        EXPECT_EQ(f.status_line, "We");
        EXPECT_NE(f.device().eeprom()[0], 0x5A);   // the first chunk never arrived
        EXPECT_EQ(f.device().eeprom()[50], 0x5A);  // the burst went on
    }
}

TEST(CommandsOnSimulator, RadioBaseImageThroughTheSpirometer) {
    LongReportDevice f(simulator::cumbra_spiro_mobile());
    f.device().set_radio_base_addressed(true);
    f.commands.rf_read_entire_eeprom();
    EXPECT_EQ(f.received().size(), 26u);
    EXPECT_EQ(f.received().back(), report_of(65, {{1, 1}, {2, 3}, {4, 250}, {5, 10}}));
    EXPECT_TRUE(std::equal(f.device().radio_base_eeprom().begin(), f.device().radio_base_eeprom().end(),
                           f.memory.rf_read_image.begin()));
    EXPECT_EQ(f.memory.ee_read_image[0], 0);  // nothing went to the spirometer's own image

    std::iota(f.memory.rf_write_image.begin(), f.memory.rf_write_image.end(), 0);
    f.commands.rf_write_eeprom(64, 10);
    EXPECT_EQ(f.device().radio_base_eeprom()[64], 64);
    EXPECT_EQ(f.device().radio_base_eeprom()[73], 73);
}

TEST(CommandsOnSimulator, HostileRepliesStayInsideTheImages) {
    struct Case {
        const char* name;
        void (*fault)(simulator::Faults&);
    };
    const Case cases[] = {
        {"count 255", [](simulator::Faults& f) { f.reply_count = 255; }},
        {"address 250", [](simulator::Faults& f) { f.reply_address = 250; }},
        {"command 7", [](simulator::Faults& f) { f.reply_command = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongReportDevice f;
        c.fault(f.model->faults());
        f.memory.ff_read_image.fill(0xEE);
        f.memory.rf_read_image.fill(0xEE);
        f.memory.sector_read_buffer.fill(0xEE);
        f.commands.h_read_eeprom(0, 250);
        f.commands.h_read_flash(0x5100, 50);
        EXPECT_TRUE(std::all_of(f.memory.rf_read_image.begin(), f.memory.rf_read_image.end(),
                                [](std::uint8_t b) { return b == 0xEE; }));
        EXPECT_TRUE(std::all_of(f.memory.sector_read_buffer.begin(), f.memory.sector_read_buffer.end(),
                                [](std::uint8_t b) { return b == 0xEE; }));
    }
    // Address 250 with 50 bytes fills the image's spare room 250..299, which lies inside it.
    LongReportDevice f;
    f.model->faults().reply_address = 250;
    f.commands.h_read_eeprom(0, 10);
    EXPECT_EQ(f.memory.ee_read_image[250], f.device().eeprom()[200]);
    EXPECT_EQ(f.memory.ee_read_image[299], f.device().eeprom()[249]);
}

TEST(CommandsOnSimulator, NineByteSectorsAndSerial) {
    NineByteDevice f;
    std::iota(f.memory.sector_write_buffer.begin(), f.memory.sector_write_buffer.end(), 1);
    f.commands.write_data(61, 81);
    EXPECT_TRUE(std::equal(f.memory.sector_write_buffer.begin(), f.memory.sector_write_buffer.begin() + 88,
                           f.device().sector(61).begin()));
    f.memory.sector_read_length = 0;
    f.commands.read_data(61, 81);
    EXPECT_EQ(f.memory.sector_read_length, 88);
    EXPECT_TRUE(std::equal(f.memory.sector_write_buffer.begin(), f.memory.sector_write_buffer.begin() + 88,
                           f.memory.sector_read_buffer.begin()));

    // Request log of one chunk write: banks 4 and 5, then the store at offset 0.
    const auto log = f.received();
    EXPECT_EQ(log.at(0), report_of(9, {{1, 0xA1}, {2, 1}, {4, 4}, {5, 8}, {6, 7}, {7, 6}, {8, 5}}));
    EXPECT_EQ(log.at(1), report_of(9, {{1, 0xA1}, {2, 1}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}}));
    EXPECT_EQ(log.at(2),
              report_of(9, {{1, 0xE1}, {2, 61}, {3, 0}, {4, 4}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}}));

    // Serial 42 58 00 00 D2 04 00 00 ("B", "X", year byte 0, 1234): bank 2 gives bytes 7..4, bank 3 bytes
    // 3..0; the number is byte 0 × 256 + byte 1 = 0x42 × 256 + 0x58.
    f.commands.get_serial();
    EXPECT_EQ(f.memory.serial.device_serial_hex, "000004d200005842");
    EXPECT_EQ(f.memory.serial.device_serial_number, 16984);
    EXPECT_EQ(serial_display_text(f.memory.serial.device_serial_hex), "0000-04d2-0000-5842");

    write_pic_string(f.commands, 20, "Dr Owner");
    EXPECT_EQ(read_pic_string(f.commands, 20), "Dr Owner");
}

TEST(CommandsOnSimulator, NineByteWrongMarkerReachesNothing) {
    NineByteDevice f;
    f.model->faults().reply_marker = 0xA2;
    f.memory.sector_read_length = 0;
    f.commands.read_data(60, 8);
    f.commands.get_serial();
    EXPECT_EQ(f.memory.sector_read_length, 0);
    EXPECT_EQ(f.memory.serial.device_serial_hex, "");
}

TEST(CommandsOnSimulator, StatusReportsGiveTheClimateFromTheFirstReports) {
    // The radio model streams status reports: 760 mmHg, 40 %, infrared sensor 2 at 22 °C.
    LongReportDevice f(simulator::cumbra_spiro_mobile());
    f.time.wait(platform::Milliseconds(100));
    const ClimateReadings& c = f.ws->device->climate;
    ASSERT_GT(c.weather_pressure_filled, 0);
    ASSERT_LT(c.weather_pressure_filled, 100);
    // 760 mmHg is pressure byte 236 (kPa 101.333 / 111.11 - 0.095 = 0.817006, x 5 / 0.886 / 0.01953 =
    // 236.08), which reads 759.77 mmHg; a mean over all 100 entries would still be a fraction of it.
    EXPECT_NEAR(c.weather_pressure, 759.77, 0.01);
    EXPECT_EQ(c.weather_pressure_mmhg, 760);
    // 40 % is humidity byte 114 (40 x 0.0062 + 0.16 = 0.408, x 5 / 4.56 x 255 = 114.08), which reads
    // ((114 / 255 x 4.56) / 5 - 0.16) / 0.0062 = 39.95, truncated 39.
    EXPECT_EQ(c.weather_humidity, 39);
    // Infrared sensor 2 wins: raw (22 + 273.1355) / 0.0199996 = 14757.1 -> 14757, 21.998 °C.
    EXPECT_NEAR(f.ws->device->readings.weather_temperature, 22.0, 0.01);
    EXPECT_EQ(c.weather_temp_c, 22);
    EXPECT_EQ(f.ws->device->link.device_status, 0xC8);
    EXPECT_EQ(c.climate_valid, 1);
}

TEST(CommandsOnSimulator, ArrivalOfASpirometerClearsTheReadImages) {
    LongReportDevice f;
    f.commands.h_read_eeprom(0, 250);
    ASSERT_EQ(f.memory.ee_read_image[70], 'S');
    f.ws->device->climate.weather_pressure_filled = 100;
    f.bus.attach(std::make_shared<simulator::SixtyFiveByteSpirometer>(simulator::cumbra_spiro_mobile()));
    EXPECT_EQ(f.memory.ee_read_image[70], 0);
    EXPECT_EQ(f.ws->device->climate.weather_pressure_filled, 0);
}

}  // namespace
}  // namespace spiro::device::commands_on_simulator_test
