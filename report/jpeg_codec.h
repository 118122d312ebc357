#pragma once
// JPEG through libjpeg-turbo for the report's page files: an encoder of plain RGB rows and a reader of a
// JPEG picture's size. libjpeg ends the process on an error unless told otherwise; both install an error
// handler that returns the error instead, so a bad picture or a failed encode is reported, never fatal.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spiro::report {

struct JpegEncoded {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// How the rows hold a pixel: red, green, blue bytes; or blue, green, red and an unused byte (a 32-bit picture
// of a little-endian machine).
enum class PixelLayout { rgb, bgrx };

// Encodes `height` rows of `width` pixels (`row(y)` gives row y) at `quality` (1..100) with the best-quality
// settings: accurate integer DCT and optimised Huffman tables.
JpegEncoded encode_jpeg_rgb(int width, int height, const std::function<const std::uint8_t*(int)>& row,
                            int quality, PixelLayout layout = PixelLayout::rgb);

struct JpegSize {
    int width = 0;
    int height = 0;
    int components = 0;
};

// The size and component count of a JPEG picture, or nothing when its header cannot be read.
std::optional<JpegSize> jpeg_size(std::span<const std::uint8_t> bytes);

}  // namespace spiro::report
