/*
 * Decodes a bitmap file held in memory into 8-bit RGB rows, top row first. decode_bmp reads the
 * file header and the core or extended info header, and checks size, depth and compression. It
 * then builds colour masks or a palette, checks that the pixel data fits, and converts each row,
 * flipping bottom-up files. Every failure returns a message instead of a picture.
 */
#include "patients/bmp_picture.h"

#include <algorithm>
#include <array>
#include <string>
#include <bit>
#include <cstddef>

namespace spiro::patients {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

// Little-endian reads: bytes 0x34 0x12 give 0x1234, and u32 joins two such halves, low half first.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

// One colour channel taken out of a pixel by its mask and scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        // Shifts to the mask's lowest set bit to get the field's largest value: mask 0x7C00 gives
        // shift 10 and max 31.
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    std::uint8_t of(std::uint32_t pixel) const {
        if (max == 0) return 0;
        // Scales linearly: a 5-bit field of 16 gives 16*255/31 = 131. The 64-bit product keeps a
        // full 32-bit field times 255 from overflowing.
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255u / max);
    }
};

}  // namespace

std::variant<platform::RgbPicture, std::string> decode_bmp(std::span<const std::uint8_t> b,
                                                           std::int64_t max_pixels) {
    if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return std::string("not a bitmap file");
    const std::uint32_t data_offset = u32(b, 10);
    const std::uint32_t info_size = u32(b, 14);
    // Keeps the whole info header inside b; the first check already guarantees at least 26 bytes,
    // so the subtraction cannot underflow.
    if (info_size < 12 || info_size > b.size() - kFileHeader) return std::string("damaged bitmap header");
    const bool core = info_size == 12;
    if (!core && info_size < 40) return std::string("damaged bitmap header");
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = kRgb, colours_used = 0;
    if (core) {
        width = u16(b, 18);
        // The core header has 16-bit dimensions, and the height is read signed because a negative
        // height marks a top-down file.
        height = static_cast<std::int16_t>(u16(b, 20));
        bits = u16(b, 24);
    } else {
        width = static_cast<std::int32_t>(u32(b, 18));
        height = static_cast<std::int32_t>(u32(b, 22));
        bits = u16(b, 28);
        compression = u32(b, 30);
        colours_used = u32(b, 46);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    // The pixel count must be positive and within both the caller's limit and kMaxJpegPixels; a
    // size between the two limits gets a message naming its dimensions.
    if (width <= 0 || height <= 0 || width * height > std::min(max_pixels, platform::kMaxJpegPixels)) {
        if (width > 0 && height > 0 && width * height <= platform::kMaxJpegPixels)
            return std::string("the picture has ") + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than a camera's picture";
        return std::string("bitmap size out of range");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::string("unsupported bitmap depth");
    const bool masked = compression == kBitfields || compression == kAlphaBitfields;
    if (compression != kRgb && !(masked && (bits == 16 || bits == 32)))
        return std::string("compressed bitmaps are not supported");

    // Colour masks: inside a header of 52 bytes or more, else the twelve bytes after a 40-byte header.
    Channel red, green, blue;
    if (masked) {
        const std::size_t at = kFileHeader + 40;
        if (at + 12 > b.size()) return std::string("damaged bitmap header");
        red = Channel(u32(b, at));
        green = Channel(u32(b, at + 4));
        blue = Channel(u32(b, at + 8));
    } else if (bits == 16) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    } else if (bits == 32) {
        red = Channel(0x00FF0000);
        green = Channel(0x0000FF00);
        blue = Channel(0x000000FF);
    }

    // The palette follows the headers (and the masks of a 40-byte header).
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    std::size_t palette_size = 0;
    if (bits <= 8) {
        const std::size_t entry = core ? 3 : 4;
        const std::size_t at = kFileHeader + info_size;
        // Zero or too many colours in use means the full 2^bits entries: 8 bits with colours_used
        // 0 gives 256.
        palette_size = colours_used == 0 || colours_used > (1u << bits) ? (1u << bits) : colours_used;
        // The palette ends where the pixels start (or at the end of the file, for a damaged offset).
        const std::size_t end = data_offset > at && data_offset <= b.size() ? data_offset : b.size();
        // Core palettes have 3-byte entries and later headers 4; fewer bytes before the pixels
        // lower palette_size.
        const std::size_t room = at <= end ? (end - at) / entry : 0;
        if (room < palette_size) palette_size = room;
        if (palette_size == 0) return std::string("bitmap without a palette");
        for (std::size_t i = 0; i < palette_size; ++i) {
            const std::size_t p = at + i * entry;
            palette[i] = {b[p + 2], b[p + 1], b[p]};
        }
    }

    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits needs 15 bytes, so the stride
    // is 16.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    // Tested after data_offset <= size, so the subtraction cannot wrap; every row read below stays
    // inside b.
    if (data_offset > b.size() || stride * static_cast<std::uint64_t>(height) > b.size() - data_offset)
        return std::string("bitmap data cut short");

    platform::RgbPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.resize(static_cast<std::size_t>(width * height * 3));
    for (std::int64_t y = 0; y < height; ++y) {
        const std::size_t source_row =
            data_offset + static_cast<std::size_t>(stride * static_cast<std::uint64_t>(y));
        // Bottom-up files store the bottom row first, so data row y lands at height-1-y.
        const std::int64_t target_y = top_down ? y : height - 1 - y;
        std::uint8_t* out = picture.rgb.data() + static_cast<std::size_t>(target_y * width * 3);
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            if (bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const std::uint8_t byte = b[source_row + bit / 8];
                // Pixels under 8 bits are packed high bits first: at 4 bits, x = 3 starts at bit
                // 12, in byte 1, shifted right by 8-4-4 = 0.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond the palette takes entry 0.
                const auto& colour = palette[index < palette_size ? index : 0];
                out[0] = colour[0];
                out[1] = colour[1];
                out[2] = colour[2];
            } else if (bits == 24) {
                const std::size_t p = source_row + static_cast<std::size_t>(x) * 3;
                out[0] = b[p + 2];
                out[1] = b[p + 1];
                out[2] = b[p];
            } else {
                const std::size_t p = source_row + static_cast<std::size_t>(x) * (bits / 8);
                const std::uint32_t pixel = bits == 16 ? u16(b, p) : u32(b, p);
                out[0] = red.of(pixel);
                out[1] = green.of(pixel);
                out[2] = blue.of(pixel);
            }
        }
    }
    return picture;
}

}  // namespace spiro::patients
