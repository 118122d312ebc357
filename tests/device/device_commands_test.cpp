// The send discipline of every command routine (flush, write, retry, waits) and the requests it sends.
// Trace letters: F flush, W write, W! failed write, M message processing, S<n> sleep of n ms.
#include "device/device_commands.h"

#include <gtest/gtest.h>

#include <numeric>

#include "command_fixture.h"
#include "device/command_layouts.h"

namespace spiro::device {
namespace {

using command_test::CommandFixture;
using command_test::report_of;

// Joins times copies of part with single spaces and no trailing space, so repeat("W M", 2) gives
// "W M W M" and times 0 gives an empty string.
std::string repeat(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += (text.empty() ? "" : " ") + part;
    return text;
}

// Every long-report command writes a 65-byte report; set_power(1) writes once with no message pass
// or sleep after it, unlike the initiate commands.
TEST(DeviceCommands, ControlCommandsOfTheLongReportDevices) {
    CommandFixture f;
    f.commands.base_initiate();
    EXPECT_EQ(f.device.trace_text(), "F W M S100 M");
    EXPECT_EQ(f.device.writes.at(0), report_of(65, {}));

    f.device.clear();
    f.commands.set_power(1);
    EXPECT_EQ(f.device.trace_text(), "F W");
    EXPECT_EQ(f.device.writes.at(0), report_of(65, {{30, 0x81}, {31, 0x81}, {32, 0x80}, {33, 0x81}}));

    f.device.clear();
    f.commands.initiate_version4();
    EXPECT_EQ(f.device.trace_text(), "F W M S100 M");

    f.device.clear();
    f.commands.write_pixel(3, 4);
    EXPECT_EQ(f.device.trace_text(), "F W");
    EXPECT_EQ(f.memory.hid_out_length, 65);
}

TEST(DeviceCommands, ReadBurstSendsFiveRequestsThenIdle) {
    CommandFixture f;
    f.commands.h_read_eeprom(174, 80);
    EXPECT_EQ(f.device.trace_text(), "F " + repeat("W M S50 M", 5) + " F W");
    // Asking for 80 bytes still sends five 50-byte requests; the address steps by 50 and wraps at
    // 256, so after 174 and 224 comes 274 - 256 = 18, then 68 and 118.
    const int expected_addresses[] = {174, 224, 18, 68, 118};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.device.writes.at(k),
                  report_of(65, {{1, 1}, {2, 3}, {4, expected_addresses[k]}, {5, 50}}));
    }
    EXPECT_EQ(f.device.writes.at(5), report_of(65, {}));
    EXPECT_EQ(f.status_line, "");
}

TEST(DeviceCommands, WriteBurstCarriesTheImageInFiftyByteRequests) {
    CommandFixture f;
    std::iota(f.memory.ee_write_image.begin(), f.memory.ee_write_image.end(), 0);
    // 64 bytes from 110 split into 50 bytes at 110 and 14 bytes at 160; the data starts at report
    // byte 15, so byte 64 holds image[159] and the second request ends at byte 28 with image[173].
    f.commands.h_write_eeprom(110, 64);
    EXPECT_EQ(f.device.trace_text(), "F W M S50 M W M S50 M F W");
    ASSERT_EQ(f.device.writes.size(), 3u);
    const auto& first = f.device.writes[0];
    EXPECT_EQ(first[4], 110);
    EXPECT_EQ(first[5], 50);
    EXPECT_EQ(first[15], 110);  // ee_write_image[110] = 110
    EXPECT_EQ(first[64], 159);
    const auto& second = f.device.writes[1];
    EXPECT_EQ(second[4], 160);
    EXPECT_EQ(second[5], 14);
    EXPECT_EQ(second[15], 160);
    EXPECT_EQ(second[28], 173);
    EXPECT_EQ(second[29], 0);  // past the 14 bytes: cleared, not left from the first request
    EXPECT_EQ(f.device.writes[2], report_of(65, {}));

    f.device.clear();
    // 100 bytes make two full 50-byte requests plus the closing idle report, while 16 bytes fit
    // one request whose length byte is 16.
    f.commands.h_write_eeprom(0, 100);
    EXPECT_EQ(f.device.writes.size(), 3u);  // two of 50, then idle
    f.device.clear();
    f.commands.h_write_eeprom(0, 16);
    ASSERT_EQ(f.device.writes.size(), 2u);
    EXPECT_EQ(f.device.writes[0][5], 16);
}

// Each call still flushes once but writes nothing: 200 + 60 and 250 + 7 run past the EEPROM, and a
// length of 0 asks for nothing.
TEST(DeviceCommands, RangesOutsideTheEepromSendNothing) {
    CommandFixture f;
    f.commands.h_write_eeprom(200, 60);
    f.commands.h_read_eeprom(250, 7);
    f.commands.h_read_eeprom(0, 0);
    EXPECT_TRUE(f.device.writes.empty());
    EXPECT_EQ(f.device.trace_text(), "F F F");
}

// fail_next_writes makes that many writes in a row fail; EEPROM and flash write requests get one
// retry and mark the status line ("Re" for reads, "We" for writes) whether or not the retry
// succeeds, and a failed read retry does not stop the remaining requests.
TEST(DeviceCommands, FailedMemoryRequestIsMarkedAndSentOnceMore) {
    struct Case {
        const char* name;
        std::function<void(DeviceCommands&)> run;
        int failures;
        std::string trace;
        std::string mark;
    };
    const std::vector<Case> cases = {
        {"read, retry succeeds", [](auto& c) { c.h_read_eeprom(0, 50); }, 1,
         "F W! W M S50 M " + repeat("W M S50 M", 4) + " F W", "Re"},
        {"read, retry fails too", [](auto& c) { c.h_read_eeprom(0, 50); }, 2,
         "F W! W! M S50 M " + repeat("W M S50 M", 4) + " F W", "Re"},
        {"eeprom write", [](auto& c) { c.h_write_eeprom(0, 10); }, 2, "F W! W! M S50 M F W", "We"},
        {"flash write", [](auto& c) { c.h_write_flash(0x5100, 10); }, 1, "F W! W M S100 M", "We"},
        // Flash reads and the other commands are not retried.
        {"flash read", [](auto& c) { c.h_read_flash(0x5100, 10); }, 1, "F W! M S50 M", ""},
        {"temperature", [](auto& c) { c.read_temperature(); }, 1, "M F W! M S100 M", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandFixture f;
        f.device.fail_next_writes = c.failures;
        c.run(f.commands);
        EXPECT_EQ(f.device.trace_text(), c.trace);
        EXPECT_EQ(f.status_line, c.mark);
        // The retry sends the same report.
        if (c.failures > 0 && !c.mark.empty()) {
            EXPECT_EQ(f.device.writes.at(0), f.device.writes.at(1));
        }
    }
}

// The write routines return the HID writes' own result: accepted when every request of the data went out
// (an EEPROM or flash request also when its one retry did). Writes fail here from the first on.
TEST(DeviceCommands, WriteRoutinesSayWhetherTheDeviceAcceptedEveryWrite) {
    struct Case {
        const char* name;
        std::function<bool(DeviceCommands&)> run;
        int failures;
        bool accepted;
    };
    // Out-of-range calls return false without sending; the radio-base write has no retry, so a
    // single failure refuses it, and write_data returns false when any bank fill is refused.
    const std::vector<Case> cases = {
        {"eeprom write", [](auto& c) { return c.h_write_eeprom(0, 100); }, 0, true},
        {"eeprom write, retry taken", [](auto& c) { return c.h_write_eeprom(0, 100); }, 1, true},
        {"eeprom write, retry refused", [](auto& c) { return c.h_write_eeprom(0, 100); }, 2, false},
        {"eeprom range outside the memory", [](auto& c) { return c.h_write_eeprom(200, 60); }, 0, false},
        {"flash write", [](auto& c) { return c.h_write_flash(0x5100, 10); }, 0, true},
        {"flash write, retry refused", [](auto& c) { return c.h_write_flash(0x5100, 10); }, 2, false},
        {"radio base write", [](auto& c) { return c.rf_write_eeprom(64, 10); }, 0, true},
        {"radio base write refused (no retry)", [](auto& c) { return c.rf_write_eeprom(64, 10); }, 1, false},
        {"sector write", [](auto& c) { return c.write_data(61, 8); }, 0, true},
        {"sector write, a bank fill refused", [](auto& c) { return c.write_data(61, 8); }, 1, false},
        {"sector outside 0..255", [](auto& c) { return c.write_data(300, 8); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandFixture f;
        f.device.fail_next_writes = c.failures;
        EXPECT_EQ(c.run(f.commands), c.accepted);
    }
}

TEST(DeviceCommands, FlashTransfersFollowTheirChunks) {
    CommandFixture f;
    // 0x513C is 4 bytes short of a 64-byte boundary (60 + 4 = 64), so the 10 bytes go as 4 and
    // then 6, and the second request shows 64 in byte 4 with byte 6 back at 0.
    f.commands.h_read_flash(0x513C, 10);
    EXPECT_EQ(f.device.trace_text(), "F W M S50 M W M S50 M");
    EXPECT_EQ(f.device.writes[0], report_of(65, {{1, 1}, {2, 1}, {3, 0x51}, {4, 0}, {5, 4}, {6, 60}}));
    EXPECT_EQ(f.device.writes[1], report_of(65, {{1, 1}, {2, 1}, {3, 0x51}, {4, 64}, {5, 6}, {6, 0}}));

    f.device.clear();
    std::iota(f.memory.ff_write_image.begin(), f.memory.ff_write_image.end(), 1);
    // 0x5130 has low byte 48, so the first chunk takes 64 - 48 = 16 bytes and the second takes the
    // remaining 34; each chunk's data starts at report byte 15 from ff_write_image offset 0, then
    // offset 16.
    f.commands.h_write_flash(0x5130, 50);
    ASSERT_EQ(f.device.writes.size(), 2u);
    EXPECT_EQ(f.device.writes[0][2], 2);
    EXPECT_EQ(f.device.writes[0][5], 16);
    EXPECT_EQ(f.device.writes[0][6], 48);
    EXPECT_EQ(f.device.writes[0][15], 1);  // ff_write_image[0]
    EXPECT_EQ(f.device.writes[1][4], 64);
    EXPECT_EQ(f.device.writes[1][5], 34);
    EXPECT_EQ(f.device.writes[1][15], 17);  // ff_write_image[16]

    f.device.clear();
    f.commands.h_read_flash(0xFFF0, 17);  // runs past the flash address space
    f.commands.h_write_flash(0, 505);     // more than the write image holds
    EXPECT_TRUE(f.device.writes.empty());
}

TEST(DeviceCommands, RadioBaseReadsAndWrites) {
    CommandFixture f;
    // Twenty-six ten-byte requests end with the one at address 250; each waits through eleven 2 ms
    // sleeps, each followed by a message pass, and radio_base_read_pending stays set afterwards.
    f.commands.rf_read_entire_eeprom();
    EXPECT_EQ(f.device.writes.size(), 26u);
    EXPECT_EQ(f.device.writes.back(), report_of(65, {{1, 1}, {2, 3}, {4, 250}, {5, 10}}));
    EXPECT_EQ(f.device.trace_text(), repeat("F W " + repeat("S2 M", 11), 26));
    EXPECT_TRUE(f.memory.radio_base_read_pending);
    // An EEPROM read request ends the radio-base routing of replies.
    f.commands.h_read_eeprom(0, 10);
    EXPECT_FALSE(f.memory.radio_base_read_pending);

    f.device.clear();
    std::iota(f.memory.rf_write_image.begin(), f.memory.rf_write_image.end(), 0);
    // Byte 2 is 4 here, where the read uses 3, and image bytes 144..153 land at report bytes
    // 16..25, one position later than the payload of the HID EEPROM write.
    f.commands.rf_write_eeprom(144, 10);
    EXPECT_EQ(f.device.trace_text(), "F W");
    std::vector<std::uint8_t> expected = report_of(65, {{1, 1}, {2, 4}, {4, 144}, {5, 10}});
    std::iota(expected.begin() + 16, expected.begin() + 26, 144);
    EXPECT_EQ(f.device.writes[0], expected);

    // The serial (eight bytes at 240) sends ten image bytes; at the image's end nothing is read beyond it.
    f.device.clear();
    f.commands.rf_write_eeprom(250, 6);
    // Report byte 21 is payload position 5 (16 + 5), so it carries image[250 + 5], which is 255.
    EXPECT_EQ(f.device.writes[0][21], 255);
    EXPECT_EQ(f.device.writes[0][22], 0);
    f.device.clear();
    f.commands.rf_write_eeprom(250, 7);
    f.commands.rf_write_eeprom(0, 11);
    EXPECT_TRUE(f.device.writes.empty());
}

// Each of the ten rounds has the same trace as a single temperature request, and the rounds are
// separated by a 10 ms sleep and a message pass.
TEST(DeviceCommands, TemperatureIsReadTenTimes) {
    CommandFixture f;
    f.commands.get_temperature();
    EXPECT_EQ(f.device.writes.size(), 10u);
    EXPECT_EQ(f.device.trace_text(), repeat("M F W M S100 M", 1) + " " + repeat("S10 M F W M S100 M", 9));
}

// Nine-byte devices take 9-byte reports with the command in byte 1; do_spiro also sets
// hid_out_length to 9 and old_streaming to 1.
TEST(NineByteRoutines, StreamSerialAndBanks) {
    CommandFixture f;
    f.commands.do_spiro();
    EXPECT_EQ(f.device.trace_text(), "F W S40 M");
    EXPECT_EQ(f.device.writes[0], report_of(9, {{1, 0x20}}));
    EXPECT_EQ(f.memory.old_streaming, 1);
    EXPECT_EQ(f.memory.hid_out_length, 9);

    f.device.clear();
    // Three serial requests go out 40 ms apart; the second and third carry 2 and 3 in byte 4.
    f.commands.get_serial();
    EXPECT_EQ(f.device.trace_text(), "F W M S40 W M S40 M W S40 M");
    EXPECT_EQ(f.device.writes[0], report_of(9, {{1, 0xC5}, {2, 0xC5}}));
    EXPECT_EQ(f.device.writes[1][4], 2);
    EXPECT_EQ(f.device.writes[2][4], 3);

    // Chunk 01..08 goes out as bank 4 = 08 07 06 05 and bank 5 = 04 03 02 01.
    f.device.clear();
    const std::array<std::uint8_t, 8> chunk = {1, 2, 3, 4, 5, 6, 7, 8};
    f.commands.fill_bank(chunk);
    EXPECT_EQ(f.device.trace_text(), "F W M S40 W");
    EXPECT_EQ(f.device.writes[0], report_of(9, {{1, 0xA1}, {2, 1}, {4, 4}, {5, 8}, {6, 7}, {7, 6}, {8, 5}}));
    EXPECT_EQ(f.device.writes[1], report_of(9, {{1, 0xA1}, {2, 1}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}}));
}

TEST(NineByteRoutines, SectorWritesAndReadsGoChunkByChunk) {
    CommandFixture f;
    std::iota(f.memory.sector_write_buffer.begin(), f.memory.sector_write_buffer.end(), 0);
    f.commands.write_data(60, 8);  // 8 bytes give two chunks
    const std::string write_chunk = "F W M S40 W S40 F M F W M S40";
    EXPECT_EQ(f.device.trace_text(), repeat(write_chunk, 2));
    // Each write chunk is two bank fills and then a store request; writes[2] is the first store,
    // with sector 60 in byte 2 and chunk offset 0 in byte 3.
    EXPECT_EQ(f.device.writes[2],
              report_of(9, {{1, 0xE1}, {2, 60}, {3, 0}, {4, 4}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}}));
    // Second chunk: buffer bytes 8..15, bank 4 = 15 14 13 12, then the store at offset 8.
    EXPECT_EQ(f.device.writes[3],
              report_of(9, {{1, 0xA1}, {2, 1}, {4, 4}, {5, 15}, {6, 14}, {7, 13}, {8, 12}}));
    EXPECT_EQ(f.device.writes[5][3], 8);

    f.device.clear();
    // Offsets step by 8 from 0 to 8 × floor(81 / 8) = 80, one chunk each, so eleven chunks of
    // three writes make 33.
    f.commands.write_data(60, 81);  // eleven chunks, the last at offset 80
    EXPECT_EQ(f.device.writes.size(), 33u);
    EXPECT_EQ(f.device.writes.back()[3], 80);

    f.device.clear();
    // Each read chunk sends three requests, the first naming sector 61 and offset 0, so writes[3]
    // opens the second chunk at offset 8.
    f.commands.read_data(61, 8);
    const std::string read_chunk = "W M S40 M W M S40 M W S40 M M S40";
    EXPECT_EQ(f.device.trace_text(), repeat(read_chunk, 2));
    EXPECT_EQ(f.device.writes[0],
              report_of(9, {{1, 0xD1}, {2, 61}, {3, 0}, {4, 4}, {5, 0x33}, {6, 0x33}, {7, 0x33}, {8, 0x33}}));
    EXPECT_EQ(f.device.writes[3][3], 8);

    // Lengths whose chunk offsets do not fit the request byte, and reads while closing, send nothing.
    f.device.clear();
    // 256 bytes would need a last chunk offset of 256, and a length of -1 is also rejected.
    f.commands.write_data(60, 256);
    f.commands.read_data(60, -1);
    f.app_closing = 1;
    f.commands.read_data(60, 8);
    f.commands.read_sector(60, 0);
    EXPECT_TRUE(f.device.writes.empty());
}

// The chunk number times eight becomes the offset in byte 3 (chunk 2 gives 16, chunk 3 gives 24);
// the single-chunk write trace matches the tail of a write_data chunk after its bank fills.
TEST(NineByteRoutines, SingleSectorChunks) {
    CommandFixture f;
    f.commands.write_sector_chunk(51, 2);
    EXPECT_EQ(f.device.trace_text(), "S40 F M F W M S40");
    EXPECT_EQ(f.device.writes[0][3], 16);
    f.device.clear();
    f.commands.read_sector(51, 3);
    EXPECT_EQ(f.device.trace_text(), "W M S40 M W M S40 M W S40 M M S40");
    EXPECT_EQ(f.device.writes[0][3], 24);
}

// Counts presses, so the test can check how often query_spiro pressed the read and climate
// buttons.
class Buttons : public ConnectButtons {
  public:
    void press_read_button() override { ++read; }
    void press_climate_button() override { ++climate; }
    int read = 0, climate = 0;
};

// Counts the 9-byte writes whose byte 1 is 0xC5, the serial request that get_serial sends.
int serial_requests(const command_test::RecordingDevice& device) {
    int n = 0;
    for (const auto& w : device.writes) n += w.size() == 9 && w[1] == 0xC5 ? 1 : 0;
    return n;
}

TEST(NineByteRoutines, QuerySpiroAsksForTheSerialUntilItArrives) {
    {
        CommandFixture f;
        Buttons buttons;
        f.memory.old_streaming = 1;
        // With argument 0 and nothing answering, the serial stays empty, and query_spiro stops
        // after four requests, clears old_streaming and still presses each button once.
        f.commands.query_spiro(0, buttons);
        EXPECT_EQ(buttons.read, 1);
        EXPECT_EQ(buttons.climate, 1);
        EXPECT_EQ(serial_requests(f.device), 4);  // never answered: four requests
        EXPECT_EQ(f.memory.old_streaming, 0);
    }
    {
        CommandFixture f;
        Buttons buttons;
        // Once the responder has stored a serial, query_spiro stops after its first request.
        f.device.responder = [&] { f.memory.serial.device_serial_hex = "0011223344556677"; };
        f.commands.query_spiro(0, buttons);
        EXPECT_EQ(serial_requests(f.device), 1);
    }
    {
        CommandFixture f;
        Buttons buttons;
        f.commands.query_spiro(4, buttons);  // the long-report devices have their serial in EEPROM
        EXPECT_EQ(serial_requests(f.device), 0);
        EXPECT_EQ(buttons.read, 1);
    }
}

}  // namespace
}  // namespace spiro::device
