// A simulated spirometer keeps what is written into its memory in a file of the data folder, as a real
// spirometer keeps it over a power cycle: a device made later on the same file holds it. The file's reader
// takes a whole, well-formed file or nothing.
#include "device/simulator/kept_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "device/simulator/memory_image.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "simulator_harness.h"
#include "support/temp_folder.h"

namespace spiro::device::simulator {
namespace {

namespace fs = std::filesystem;
using test::output_report;

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string page_hex(std::uint8_t fill) {
    std::string hex;
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
        hex += digits[fill >> 4];
        hex += digits[fill & 0x0F];
    }
    return hex;
}

// An EEPROM write request of a sixty-five-byte device: byte 1 = 01, byte 2 = 04, address in byte 4, count in
// byte 5, the data from byte 15.
test::Bytes eeprom_write(std::uint8_t address, std::initializer_list<std::uint8_t> data) {
    test::Bytes report = output_report(65, {{1, 0x01}, {2, 0x04}, {4, address}});
    report[5] = static_cast<std::uint8_t>(data.size());
    std::size_t k = 15;
    for (const std::uint8_t b : data) report[k++] = b;
    return report;
}

unsigned mode_of(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 0777;
}

TEST(KeptMemory, PagesReadBackAsWritten) {
    std::vector<KeptPage> pages(2);
    pages[0].memory = "eeprom";
    for (std::size_t i = 0; i < kKeptPageSize; ++i) pages[0].bytes[i] = static_cast<std::uint8_t>(i);
    pages[1].memory = "radio base";
    pages[1].page = 255;
    pages[1].bytes.fill(0xA5);
    const std::vector<std::uint8_t> file = encode_kept_memory(pages);
    std::string error;
    const auto read = decode_kept_memory(file, error);
    ASSERT_TRUE(read.has_value()) << error;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].memory, "eeprom");
    EXPECT_EQ((*read)[0].page, 0u);
    EXPECT_EQ((*read)[0].bytes, pages[0].bytes);
    EXPECT_EQ((*read)[1].memory, "radio base");
    EXPECT_EQ((*read)[1].page, 255u);
    EXPECT_EQ((*read)[1].bytes, pages[1].bytes);
    // A file with no page is a device whose memory nobody wrote.
    const auto empty = decode_kept_memory(bytes_of("Simulated spirometer memory 1\n"), error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(KeptMemory, AFileThatDoesNotReadExactlySoIsNotTaken) {
    const std::string header = "Simulated spirometer memory 1\n";
    const std::string good = "eeprom 0 " + page_hex(0x11) + "\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"another header", "Simulated spirometer memory 2\n" + good},
        {"cut short", header + good.substr(0, good.size() - 1)},
        {"a memory the devices do not have", header + "ram 0 " + page_hex(0) + "\n"},
        {"page 256", header + "flash 256 " + page_hex(0) + "\n"},
        {"a page number that is no number", header + "flash 1a " + page_hex(0) + "\n"},
        {"a byte short", header + "eeprom 0 " + page_hex(0).substr(2) + "\n"},
        {"a lower-case digit", header + "eeprom 0 " + page_hex(0xAB).replace(0, 1, "a") + "\n"},
        {"a page twice", header + good + good},
        {"a blank line", header + "\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode_kept_memory(bytes_of(c.text), error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The nearest file it takes: the same page once, in capitals.
    std::string error;
    EXPECT_TRUE(decode_kept_memory(bytes_of(header + good), error).has_value()) << error;
}

// What the program writes into a spirometer's EEPROM (here a calibration climate at 100..105) is in the
// file, readable by the user alone, and a spirometer made later on the file holds it; the memory nobody
// wrote stays as the factory left it.
TEST(KeptMemory, AnEepromWriteSurvivesIntoTheNextDeviceOnTheFile) {
    test::TempFolder folder;
    const fs::path file = kept_memory_file(folder.path(), "spiro100");
    {
        auto device = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_100());
        EXPECT_EQ(device->keep_memory_in(file), "");
        EXPECT_FALSE(fs::exists(file));  // nothing written yet
        test::SimulatorHarness harness(device);
        ASSERT_TRUE(harness.send(eeprom_write(100, {0xF5, 0x02, 0, 0, 25, 45})).ok);
        EXPECT_EQ(device->memory_file_error(), "");
    }
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(mode_of(file), 0600u);

    auto again = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_100());
    EXPECT_EQ(again->keep_memory_in(file), "");
    Eeprom expected{};
    expected.fill(0xFF);
    store_layout_a(expected, default_calibration_set(), default_calibration_set());
    store_calibration_climate(expected, 757, 25, 45);  // 0x02F5 = 757 mmHg
    store_serial(expected, cumbra_spiro_100().serial);
    store_motion_offsets(expected, 0, 0, 0);
    EXPECT_EQ(again->eeprom(), expected);
    EXPECT_EQ(again->flash()[0], 0xFF);

    // A device made without the file has the factory memory.
    SixtyFiveByteSpirometer factory(cumbra_spiro_100());
    EXPECT_EQ(factory.eeprom()[104], 22);
}

// The nine-byte device keeps its sectors: a chunk written into the normal calibration's sector 61 (banks 4
// and 5 filled, then the sector write) is in the sector of the next device on the file.
TEST(KeptMemory, ANineByteSectorWriteSurvives) {
    test::TempFolder folder;
    const fs::path file = kept_memory_file(folder.path(), "brevix");
    {
        auto device = std::make_shared<NineByteSpirometer>(brevix_spirometer());
        device->keep_memory_in(file);
        test::SimulatorHarness harness(device);
        harness.send(output_report(9, {{1, 0xA1}, {2, 0x01}, {4, 4}, {5, 8}, {6, 7}, {7, 6}, {8, 5}}));
        harness.send(output_report(9, {{1, 0xA1}, {2, 0x01}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}}));
        harness.send(output_report(
            9, {{1, 0xE1}, {2, 61}, {3, 16}, {4, 0x04}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}}));
    }
    NineByteSpirometer again(brevix_spirometer());
    EXPECT_EQ(again.keep_memory_in(file), "");
    const Sector& normal = again.sector(61);
    EXPECT_EQ(std::vector<std::uint8_t>(normal.begin() + 16, normal.begin() + 24),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(again.sector(60), NineByteSpirometer(brevix_spirometer()).sector(60));
}

// A file the device cannot take leaves its memory as made, says why, and is written anew whole at the next
// write: the program sees a working device either way. The devices the setting names say so through the
// setting's memory error.
TEST(KeptMemory, AFileTheDeviceCannotTakeIsLeftAsideAndRewrittenAtTheNextWrite) {
    test::TempFolder folder;
    const fs::path file = kept_memory_file(folder.path(), "spiro100");
    // spiro100 has no radio base.
    test::write_file_bytes(file.string(),
                           bytes_of("Simulated spirometer memory 1\nradio base 0 " + page_hex(0) + "\n"));
    const SimulatedDevices devices = devices_from_setting("spiro100", folder.path());
    EXPECT_EQ(devices.error, "");
    EXPECT_NE(
        devices.memory_error.find("SPIROMETER_SIMULATOR: the simulated spiro100 starts with its factory "
                                  "memory: "),
        std::string::npos)
        << devices.memory_error;
    EXPECT_NE(devices.memory_error.find("a page this device does not have"), std::string::npos);
    auto device = std::dynamic_pointer_cast<SixtyFiveByteSpirometer>(devices.models.at(0));
    EXPECT_EQ(device->eeprom()[104], 22);

    test::SimulatorHarness harness(device);
    harness.send(eeprom_write(104, {30}));
    SixtyFiveByteSpirometer again(cumbra_spiro_100());
    EXPECT_EQ(again.keep_memory_in(file), "");
    EXPECT_EQ(again.eeprom()[104], 30);

    // The nearest file it takes: a page the device has.
    EXPECT_EQ(devices_from_setting("spiro100", folder.path()).memory_error, "");
}

}  // namespace
}  // namespace spiro::device::simulator
