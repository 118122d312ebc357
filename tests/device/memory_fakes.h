/*
 * Answers the requests a RecordingDevice accepted by acting out a spirometer's memory in plain
 * arrays, and hands each read result straight to the decoders. Each fake keeps a cursor into
 * device.accepted, so respond can run after every message processing and still handle each request
 * once, in order. The sixty-five-byte fake serves EEPROM, flash and temperature, one request each.
 * The nine-byte fake needs the host's order: fill banks 4 and 5 before a sector write, and send a
 * sector read before reading banks 2 and 3.
 */
#pragma once
// Small stand-ins for the spirometers' memories, answering the requests a RecordingDevice took at each
// message processing by handing the replies straight to the decoders (no ring, no tick).
#include <algorithm>
#include <array>
#include <vector>

#include "command_fixture.h"
#include "device/idle_decoder.h"

namespace spiro::device::command_test {

// Sixty-five-byte device: EEPROM and flash reads and writes, temperature.
struct LongReportMemoryFake {
    std::array<std::uint8_t, 256> eeprom{};
    std::vector<std::uint8_t> flash = std::vector<std::uint8_t>(65536, 0xFF);
    std::uint8_t temperature_hi = 0, temperature_lo = 0;
    // Index of the first accepted request not yet handled. It is never reset, so one fake follows
    // one device.
    std::size_t seen = 0;

    void respond(const RecordingDevice& device, DeviceMemory& memory) {
        for (; seen < device.accepted.size(); ++seen) handle(device.accepted[seen], memory);
    }

    void handle(const std::vector<std::uint8_t>& r, DeviceMemory& memory) {
        // Only 65-byte reports whose byte 1 is 0x01 count as requests. The reply has no report id,
        // so echoed fields sit one index lower: request bytes 4..6 land at 3..5, and data moves
        // from 15 to 14.
        if (r.size() != 65 || r[1] != 0x01) return;
        std::vector<std::uint8_t> reply(64, 0);
        reply[0] = 0x01;
        reply[1] = r[2];
        reply[3] = r[4];
        reply[4] = r[5];
        reply[5] = r[6];
        // The flash address is high byte r[3], low byte r[4], plus offset r[6]: r[3] = 0x51, r[4]
        // = 0x30, r[6] = 0 gives 0x5130.
        const std::size_t flash_at = r[3] * 256u + r[4] + r[6];
        switch (r[2]) {
            case 3:
                for (int i = 0; i < r[5]; ++i)
                    reply[static_cast<std::size_t>(14 + i)] = eeprom[(r[4] + i) & 0xFF];
                break;
            case 4:
                std::copy_n(r.begin() + 15, r[5], eeprom.begin() + r[4]);
                // Writes return without calling store_command_reply, so they produce no reply.
                return;
            case 1:
                std::copy_n(flash.begin() + static_cast<std::ptrdiff_t>(flash_at), r[5], reply.begin() + 14);
                break;
            case 2:
                std::copy_n(r.begin() + 15, r[5], flash.begin() + static_cast<std::ptrdiff_t>(flash_at));
                return;
            case 5:
                reply[14] = temperature_hi;
                reply[15] = temperature_lo;
                break;
            default:
                return;
        }
        // Only reached by EEPROM reads, flash reads and the temperature request.
        store_command_reply(memory, reply);
    }
};

// Nine-byte device: sectors of 256 bytes behind banks 2..5.
struct NineByteMemoryFake {
    std::array<std::array<std::uint8_t, 256>, 256> sectors{};
    std::array<std::array<std::uint8_t, 4>, 4> banks{};  // banks 2..5
    std::size_t seen = 0;
    int sector_reads = 0;

    void respond(const RecordingDevice& device, DeviceMemory& memory) {
        for (; seen < device.accepted.size(); ++seen) handle(device.accepted[seen], memory);
    }

    void handle(const std::vector<std::uint8_t>& r, DeviceMemory& memory) {
        if (r.size() != 9) return;
        // banks[0..3] stand for banks 2..5. A sector write (0xE1) takes its data from fill banks 4
        // and 5. A sector read fills read banks 2 and 3.
        auto& high = banks[r[1] == 0xE1 ? 2 : 0];  // bank 4 when writing, bank 2 when reading
        auto& low = banks[r[1] == 0xE1 ? 3 : 1];
        if (r[1] == 0xA1 && (r[4] == 4 || r[4] == 5)) std::copy_n(r.begin() + 5, 4, banks[r[4] - 2].begin());
        if (r[1] == 0xA1 && (r[4] == 2 || r[4] == 3)) {
            const auto& bank = banks[r[4] - 2];
            // The 8-byte reply has no report id: marker, 0x01, bank number, 0, then the bank's
            // four bytes.
            const std::vector<std::uint8_t> reply = {0xA1,    0x01,    r[4],    0x00,
                                                     bank[0], bank[1], bank[2], bank[3]};
            decode_nine_byte_reply(memory, 0, reply);
        }
        if (r[1] == 0xE1 || r[1] == 0xD1) {
            auto& s = sectors[r[2]];
            const std::size_t offset = r[3];
            for (std::size_t j = 0; j < 4; ++j) {
                if (r[1] == 0xE1) {
                    // Each bank is stored reversed, the high bank holding chunk bytes 7..4 and the
                    // low bank 3..0: high {8,7,6,5} puts 5,6,7,8 at offsets 4..7.
                    s[offset + 7 - j] = high[j];
                    s[offset + 3 - j] = low[j];
                } else {
                    high[j] = s[offset + 7 - j];
                    low[j] = s[offset + 3 - j];
                }
            }
            // Counts sector reads only; writes leave it unchanged.
            if (r[1] == 0xD1) ++sector_reads;
        }
    }
};

}  // namespace spiro::device::command_test
