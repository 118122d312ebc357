#pragma once
// The `loc_file` packing of picture assets ("candles.loc"): blocks of an int32 little-endian length and that
// many bytes of UCL NRV2E data, each expanding to one piece (4,096 bytes, the last one shorter) of the packed
// file. Reading stops without complaint at a length above the work buffer, a block shorter than its length,
// a length field of 1 to 3 bytes, or a block that fails to decode; what came before is kept.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace spiro::testing {

inline constexpr std::size_t kLocPiece = 4096;
// The work buffer: a piece, the worst-case growth of NRV2E data, and a margin.
inline constexpr std::size_t kLocWorkBuffer = kLocPiece + kLocPiece / 8 + 256;

// The packed file the blocks of `file` expand to.
std::vector<std::uint8_t> expand_loc_file(std::span<const std::uint8_t> file);
// Larger files are not read (the shipped strip is about 111 KB).
inline constexpr std::size_t kLocFileByteLimit = 16 * 1024 * 1024;

// The same for a file on disk; an unreadable or missing file, one that is not a regular file, or one larger
// than kLocFileByteLimit expands to nothing.
std::vector<std::uint8_t> read_loc_file(const std::filesystem::path& file);

// The other direction, for the tools that make assets: `packed` in pieces of 4,096 bytes, each compressed
// with NRV2E at level 10.
std::vector<std::uint8_t> pack_loc_file(std::span<const std::uint8_t> packed);

}  // namespace spiro::testing
