#pragma once
// What a simulated spirometer keeps of its memory between runs of the program, as a real spirometer keeps
// what was written into it: the pages (256 bytes) of its memories that the program wrote, in a small file of
// the simulator's own in the data folder. The file is text:
//
//   Simulated spirometer memory 1
//   eeprom 0 <512 hexadecimal digits>
//   flash 17 <512 hexadecimal digits>
//
// one line for each kept page: the memory's name, the page number and the page's bytes. A file that does
// not read exactly so is not taken at all.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::device::simulator {

inline constexpr std::size_t kKeptPageSize = 256;
// A device's memories span at most 64 KiB each: 256 pages; the file holds at most a few of them.
inline constexpr std::size_t kMaxKeptMemoryFile = 1u << 20;

struct KeptPage {
    std::string memory;  // "eeprom", "radio base", "flash", "sectors"
    std::size_t page = 0;
    std::array<std::uint8_t, kKeptPageSize> bytes{};
};

std::vector<std::uint8_t> encode_kept_memory(std::span<const KeptPage> pages);
// The pages of a file's bytes; none when the bytes are not a kept-memory file (the reason in `error`).
std::optional<std::vector<KeptPage>> decode_kept_memory(std::span<const std::uint8_t> bytes,
                                                        std::string& error);

// The file a simulated spirometer of the setting name `name` ("spiro100", ...) keeps its memory in.
std::filesystem::path kept_memory_file(const std::filesystem::path& data_folder, std::string_view name);

}  // namespace spiro::device::simulator
