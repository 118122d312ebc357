#pragma once
// Pictures encoded as JPEG in memory with libjpeg-turbo: the patient's portrait and the report's page files.
// A failure comes back as an error text; the library never ends the program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/jpeg_decoder.h"

namespace spiro::platform {

struct JpegBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// How the rows hold a pixel: red, green, blue bytes; or blue, green, red and an unused byte (a 32-bit picture
// of a little-endian machine).
enum class PixelLayout { rgb, bgrx };

struct JpegOptions {
    int quality = 75;  // 1..100
    PixelLayout layout = PixelLayout::rgb;
    // Huffman tables fitted to the picture (a second pass; a smaller file of the same picture) instead of
    // libjpeg's standard tables.
    bool optimise_huffman = false;
    // The resolution written in the JFIF header, in dots per inch both ways, so that a viewer or printer
    // sizes the picture; 0 leaves libjpeg's "1 x 1, no unit" (an aspect ratio only).
    int dots_per_inch = 0;
};

// Encodes `height` rows of `width` pixels (`row(y)` gives row y) with libjpeg's settings for the quality and
// the accurate integer DCT.
JpegBytes encode_jpeg_rows(int width, int height, const std::function<const std::uint8_t*(int)>& row,
                           const JpegOptions& options);

// Encodes `picture` (three bytes a pixel, rows top to bottom) at `quality` 1..100 with libjpeg's default
// settings for that quality.
JpegBytes encode_jpeg(const RgbPicture& picture, int quality);

}  // namespace spiro::platform
