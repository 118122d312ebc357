#pragma once
// RGB pictures encoded as JPEG in memory with libjpeg-turbo. A failure comes back as an error text; the
// library never ends the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/jpeg_decoder.h"

namespace spiro::platform {

struct JpegBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Encodes `picture` (three bytes a pixel, rows top to bottom) at `quality` 1..100 with libjpeg's default
// settings for that quality.
JpegBytes encode_jpeg(const RgbPicture& picture, int quality);

}  // namespace spiro::platform
