#pragma once
// Windows bitmap files (.bmp) decoded in memory, for pictures a user chooses as a patient's portrait.
// Uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits a pixel (with a palette or colour masks), bottom-up or
// top-down, with the core (12-byte) or any later info header. Run-length compressed and embedded JPEG or PNG
// bitmaps are refused. Nothing is read outside the given bytes.
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "platform/jpeg_decoder.h"

namespace spiro::patients {

// The picture, or why the bytes are not a bitmap this decoder reads.
// A bitmap whose header claims more than `max_pixels` pixels is refused before its pixels are read.
std::variant<platform::RgbPicture, std::string> decode_bmp(
    std::span<const std::uint8_t> bytes, std::int64_t max_pixels = platform::kMaxJpegPixels);

}  // namespace spiro::patients
