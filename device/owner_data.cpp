/*
 * Reads the owner's five texts into memory.owner and tests a device memory sector. Both readers
 * walk kOwnerFields and fill each OwnerData text through its member pointer. The flash reader then
 * logs each text behind its label, and the sector reader pauses after each read. The memory test
 * writes an eight-byte pattern through sector_write_buffer and reads it back through
 * sector_read_buffer, logging both, until they match or the rounds run out.
 */
#include "device/owner_data.h"

#include <algorithm>
#include <random>
#include <string>

#include "device/field_codecs.h"
#include "device/memory_map.h"

namespace spiro::device {
namespace {

// Six write-and-read rounds are tried, but a match counts as a pass only in the first five.
constexpr int kMemoryTestRounds = 6;
constexpr int kMemoryTestCountedRounds = 5;

struct OwnerField {
    int flash_address;
    int sector;
    std::string OwnerData::*text;
    const char* label;
};

constexpr OwnerField kOwnerFields[] = {
    {memory_map::kOwnerName, memory_map::kSectorOwnerName, &OwnerData::owner_name, "Owner Name:     "},
    {memory_map::kOwnerAddress1, memory_map::kSectorOwnerAddress1, &OwnerData::owner_address1,
     "Owner Adr1:     "},
    {memory_map::kOwnerAddress2, memory_map::kSectorOwnerAddress1 + 1, &OwnerData::owner_address2,
     "Owner Adr2:     "},
    {memory_map::kOwnerAddress3, memory_map::kSectorOwnerAddress1 + 2, &OwnerData::owner_address3,
     "Owner Adr3:     "},
    {memory_map::kOwnerPhone, memory_map::kSectorOwnerPhone, &OwnerData::owner_phone, "Owner phone:     "},
};

// Decimal values joined by one blank: {7, 200} gives "7 200", and an empty span gives an empty
// text.
std::string bytes_text(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(bytes[i]);
    }
    return text;
}

}  // namespace

void ff_read_owner_control(DeviceCommands& commands) {
    OwnerData& owner = commands.memory().owner;
    for (const OwnerField& field : kOwnerFields) {
        // A length of 0 or above 40 reads as no owner text.
        owner.*field.text = ff_read_pic_string(commands, field.flash_address).value_or("");
    }
    // All five texts are read before any is logged, so a text whose read failed is logged as its
    // bare label.
    for (const OwnerField& field : kOwnerFields) commands.comms().add_line(field.label + owner.*field.text);
    commands.comms().add_line("------------------------------------------");
}

void read_owner_control(DeviceCommands& commands) {
    OwnerData& owner = commands.memory().owner;
    for (const OwnerField& field : kOwnerFields) {
        owner.*field.text = read_pic_string(commands, field.sector);
        commands.time().sleep(kNineByteWait);
        commands.time().process_events();
    }
}

MemoryTestPattern random_memory_test_pattern() {
    std::random_device seed;
    std::mt19937 generator(seed());
    // The range stops at 254, so a pattern never holds 255.
    std::uniform_int_distribution<int> byte(0, 254);
    MemoryTestPattern pattern{};
    for (auto& b : pattern) b = static_cast<std::uint8_t>(byte(generator));
    return pattern;
}

bool test_memory(DeviceCommands& commands, const MemoryTestPattern& pattern) {
    DeviceMemory& m = commands.memory();
    platform::TimeService& time = commands.time();
    commands.comms().add_line("W: " + bytes_text(pattern));
    for (int round = 0; round < kMemoryTestRounds; ++round) {
        std::copy(pattern.begin(), pattern.end(), m.sector_write_buffer.begin());
        commands.write_data(memory_map::kSectorMemoryTest, 8);
        time.process_events();
        time.sleep(kNineByteWait);
        time.process_events();
        m.sector_read_length = 0;
        commands.read_data(memory_map::kSectorMemoryTest, 8);
        time.process_events();
        time.sleep(kNineByteWait);
        time.process_events();
        const auto read = std::span<const std::uint8_t>(m.sector_read_buffer).first(8);
        commands.comms().add_line("R: " + bytes_text(read));
        // A match in rounds 0 to 4 gives true; a first match in round 5 gives false at once, as
        // does no match at all.
        if (std::equal(read.begin(), read.end(), pattern.begin())) return round < kMemoryTestCountedRounds;
        time.sleep(kNineByteWait);
    }
    return false;
}

}  // namespace spiro::device
