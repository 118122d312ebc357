#pragma once
// A spirometer's memories and the program's side of them, for the calibration readers, writers and the
// connect negotiation: an EEPROM answered in bursts of five 50-byte replies (as the EEPROM read routine
// asks for them), sectors answered in 8-byte chunks, and the radio base's image. Faults: a silent device,
// lost EEPROM replies, lost sector chunks, and a hook that changes the memory between reads.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "device/calibration_memory.h"
#include "device/device_negotiation.h"

namespace spiro::device::fakes {

// Doubles whose six low bytes are zero, written out by hand: value, then little-endian bytes 6 and 7.
struct RoundDouble {
    double value;
    std::uint8_t byte6, byte7;
};
inline constexpr RoundDouble kOne{1.0, 0xF0, 0x3F}, kTwo{2.0, 0x00, 0x40}, kThree{3.0, 0x08, 0x40},
    kFour{4.0, 0x10, 0x40}, kHalf{0.5, 0xE0, 0x3F}, kMinusTwo{-2.0, 0x00, 0xC0}, kQuarter{0.25, 0xD0, 0x3F},
    kMinusOne{-1.0, 0xF0, 0xBF}, kEight{8.0, 0x20, 0x40}, kMinusHalf{-0.5, 0xE0, 0xBF},
    // 2^-11 = 0.00048828125: exponent 1023 − 11 = 0x3F4.
    kTwoToMinus11{0.00048828125, 0x40, 0x3F},
    // +infinity: 7FF0 0000 0000 0000.
    kInfinity{std::numeric_limits<double>::infinity(), 0xF0, 0x7F};

inline void put_round(std::span<std::uint8_t> memory, std::size_t address, const RoundDouble& d) {
    for (std::size_t i = 0; i < 6; ++i) memory[address + i] = 0;
    memory[address + 6] = d.byte6;
    memory[address + 7] = d.byte7;
}

// Ten doubles in block order e1 e2 e3 i1 i2 i3 e4 e5 i4 i5.
using HandBlock = std::array<RoundDouble, 10>;

// A factory block in layout A: slots 0..7 at 110 + 8s, slot 8 (i4) at 35, slot 9 (i5) at 43.
inline void put_layout_a_factory(std::span<std::uint8_t> eeprom, const HandBlock& block) {
    for (std::size_t s = 0; s < 8; ++s) put_round(eeprom, 110 + 8 * s, block[s]);
    put_round(eeprom, 35, block[8]);
    put_round(eeprom, 43, block[9]);
}
inline void put_block_at(std::span<std::uint8_t> memory, std::size_t address, const HandBlock& block) {
    for (std::size_t s = 0; s < 10; ++s) put_round(memory, address + 8 * s, block[s]);
}

struct MemoryWrite {
    int address = 0;  // EEPROM address, sector number or radio-base position
    std::vector<std::uint8_t> bytes;
    int length = 0;  // sectors: the length handed to the write
};

class FakeSpirometer : public CalibrationMemory, public NegotiationDevice {
  public:
    static constexpr int kImageSize = 504;

    FakeSpirometer() {
        eeprom.fill(0xFF);
        radio_base.assign(256, 0);
    }

    // ---- The device ----
    std::array<std::uint8_t, 256> eeprom{};
    std::map<int, std::array<std::uint8_t, 256>> sectors;  // a sector never written reads as FF
    std::vector<std::uint8_t> radio_base;
    SpirometerSerial nine_byte_serial{"0011223344556677", 0x0011, 0x33};

    // ---- Faults ----
    bool silent = false;
    bool refuse_writes = false;         // every write request fails: nothing reaches the memory
    std::set<int> lost_eeprom_replies;  // request addresses whose reply never arrives
    int lost_sector_chunks = 0;         // chunks left out of every sector read
    // Runs before every EEPROM or sector read reaches the device, with the number of earlier such reads.
    std::function<void(int)> before_read;
    // Runs inside every wait, as window messages would (nested timer ticks).
    std::function<void()> on_wait;

    // ---- The program's side ----
    std::array<std::uint8_t, kImageSize> ee_read_image{};
    std::array<std::uint8_t, kImageSize> ee_write_image{};
    std::array<bool, kImageSize> answered{};
    SpirometerSerial serial_state;

    // ---- What was sent ----
    std::vector<std::string> commands;
    std::vector<std::pair<int, int>> eeprom_reads;  // address, count
    std::vector<std::pair<int, int>> sector_reads;  // sector, length
    std::vector<MemoryWrite> eeprom_writes, sector_writes, radio_base_writes;
    std::chrono::milliseconds waited{0};

    // ---- CalibrationMemory ----
    std::optional<std::vector<std::uint8_t>> read_eeprom(int address, int count) override {
        eeprom_reads.emplace_back(address, count);
        if (!valid_eeprom_range(address, count)) return std::nullopt;
        if (before_read) before_read(reads_++);
        for (int a = address; a < address + count; ++a) answered[a] = false;
        for (int request = 0; request < 5; ++request) {
            const int at = (address + 50 * request) % 256;
            if (silent || lost_eeprom_replies.contains(at)) continue;
            for (int i = 0; i < 50 && at + i < kImageSize; ++i) {
                ee_read_image[at + i] = eeprom[(at + i) % 256];
                answered[at + i] = true;
            }
        }
        nested_wait();
        return answered_eeprom(address, count);
    }

    std::optional<std::vector<std::uint8_t>> answered_eeprom(int address, int count) override {
        if (!valid_eeprom_range(address, count)) return std::nullopt;
        for (int a = address; a < address + count; ++a) {
            if (!answered[a]) return std::nullopt;
        }
        return std::vector<std::uint8_t>(ee_read_image.begin() + address,
                                         ee_read_image.begin() + address + count);
    }

    bool write_eeprom(int address, std::span<const std::uint8_t> bytes, bool mirror_in_read_image) override {
        eeprom_writes.push_back({address, {bytes.begin(), bytes.end()}, static_cast<int>(bytes.size())});
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ee_write_image[address + i] = bytes[i];
            if (mirror_in_read_image) ee_read_image[address + i] = bytes[i];
            if (!silent && !refuse_writes) eeprom[(address + i) % 256] = bytes[i];
        }
        return !refuse_writes;
    }

    std::optional<std::vector<std::uint8_t>> read_sector(int sector, int length) override {
        sector_reads.emplace_back(sector, length);
        if (before_read) before_read(reads_++);
        nested_wait();
        if (silent || lost_sector_chunks > 0) return std::nullopt;
        const auto& memory = sector_memory(sector);
        const int bytes = (length / 8 + 1) * 8;
        return std::vector<std::uint8_t>(memory.begin(), memory.begin() + bytes);
    }

    bool write_sector(int sector, std::span<const std::uint8_t> bytes, int length) override {
        sector_writes.push_back({sector, {bytes.begin(), bytes.end()}, length});
        if (refuse_writes) return false;
        if (silent) return true;  // the writes went out; nothing in the device took them
        auto& memory = sector_memory(sector);
        const int chunk_end = (length / 8 + 1) * 8;
        for (int i = 0; i < chunk_end; ++i) memory[i] = i < static_cast<int>(bytes.size()) ? bytes[i] : 0;
        return true;
    }

    std::vector<std::uint8_t> radio_base_image() override { return radio_base; }

    bool write_radio_base(int position, std::span<const std::uint8_t> bytes) override {
        radio_base_writes.push_back({position, {bytes.begin(), bytes.end()}, static_cast<int>(bytes.size())});
        if (refuse_writes) return false;
        for (std::size_t i = 0; i < bytes.size(); ++i) radio_base[position + i] = bytes[i];
        return true;
    }

    void wait(std::chrono::milliseconds duration) override {
        waited += duration;
        nested_wait();
    }

    // ---- NegotiationDevice ----
    void query_spiro() override {
        commands.push_back("query_spiro");
        if (!silent) serial_state = nine_byte_serial;
    }
    void bind_reports() override { commands.push_back("bind"); }
    void base_initiate() override {
        commands.push_back("idle");
        nested_wait();
    }
    void set_power(std::uint8_t charge_rate) override {
        commands.push_back("charge_rate " + std::to_string(charge_rate));
    }
    void take_serial_from_eeprom() override {
        static constexpr char kHex[] = "0123456789ABCDEF";
        serial_state.device_serial_hex.clear();
        for (int a = 70; a < 78; ++a) {
            serial_state.device_serial_hex += kHex[ee_read_image[a] >> 4];
            serial_state.device_serial_hex += kHex[ee_read_image[a] & 0x0F];
        }
        serial_state.device_serial_date = ee_read_image[73];
        serial_state.device_serial_number = ee_read_image[76] + ee_read_image[77] * 256;
    }
    SpirometerSerial serial() const override { return serial_state; }
    CalibrationMemory& memory() override { return *this; }

    std::array<std::uint8_t, 256>& sector_memory(int sector) {
        auto [it, inserted] = sectors.try_emplace(sector);
        if (inserted) it->second.fill(0xFF);
        return it->second;
    }

    int connect_reads() const {
        int n = 0;
        for (const auto& [address, count] : eeprom_reads) n += address == 0 && count == 250;
        return n;
    }

  private:
    static bool valid_eeprom_range(int address, int count) {
        return address >= 0 && address <= 255 && count >= 1 && count <= 255 && address + count <= 256;
    }
    void nested_wait() {
        if (on_wait) on_wait();
    }
    int reads_ = 0;
};

}  // namespace spiro::device::fakes
