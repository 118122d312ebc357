#include "testing/loc_file.h"

#include <ucl/ucl.h>

#include <algorithm>

#include "core/regular_file.h"

namespace spiro::testing {

namespace {

constexpr std::size_t kLengthBytes = 4;
constexpr int kCompressionLevel = 10;
// Zeros after a block in its buffer (see expand_loc_file).
constexpr std::size_t kDecoderSlack = 64;

bool ucl_ready() {
    static const bool ready = ucl_init() == UCL_E_OK;
    return ready;
}

}  // namespace

std::vector<std::uint8_t> expand_loc_file(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> out;
    if (!ucl_ready()) return out;
    // The block and its expansion lie in buffers of their own. The decoder may look a byte or two past
    // the end of a damaged block before it notices: the block is followed by zeros of its own buffer, so
    // that look never leaves memory of ours.
    std::vector<std::uint8_t> block(kLocWorkBuffer + kDecoderSlack, 0);
    std::vector<std::uint8_t> piece(kLocWorkBuffer);
    std::size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < kLengthBytes) break;  // a length field of 1 to 3 bytes
        const std::uint32_t length =
            static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
            static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
        at += kLengthBytes;
        // An empty block is damage as well: the decoder would start reading before any check.
        if (length == 0 || length > kLocWorkBuffer || file.size() - at < length) break;
        std::fill(block.begin(), block.end(), 0);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), length, block.begin());
        ucl_uint written = static_cast<ucl_uint>(piece.size());
        const int result = ucl_nrv2e_decompress_safe_8(block.data(), static_cast<ucl_uint>(length),
                                                       piece.data(), &written, nullptr);
        if (result != UCL_E_OK || written > piece.size()) break;
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(written));
        at += length;
    }
    return out;
}

std::vector<std::uint8_t> read_loc_file(const std::filesystem::path& file) {
    // A regular file only, read without blocking and up to a bound: a FIFO, a device or a huge file in its
    // place leaves the candles unloaded instead of hanging the window or filling the memory.
    const core::RegularFileBytes read = core::read_regular_file(file, kLocFileByteLimit + 1);
    if (!read.ok() || read.bytes.size() > kLocFileByteLimit) return {};
    return expand_loc_file(read.bytes);
}

std::vector<std::uint8_t> pack_loc_file(std::span<const std::uint8_t> packed) {
    std::vector<std::uint8_t> out;
    if (!ucl_ready()) return out;
    std::vector<std::uint8_t> block(kLocWorkBuffer);
    for (std::size_t at = 0; at < packed.size(); at += kLocPiece) {
        const std::size_t piece = std::min(kLocPiece, packed.size() - at);
        ucl_uint length = static_cast<ucl_uint>(block.size());
        if (ucl_nrv2e_99_compress(packed.data() + at, static_cast<ucl_uint>(piece), block.data(), &length,
                                  nullptr, kCompressionLevel, nullptr, nullptr) != UCL_E_OK) {
            return {};
        }
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return out;
}

}  // namespace spiro::testing
