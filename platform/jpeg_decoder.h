#pragma once
// JPEG pictures decoded in memory with libjpeg-turbo. A damaged or hostile picture gives no picture; the
// library's errors come back here instead of ending the program.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace spiro::platform {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel
};

// Pictures larger than this many pixels are refused, so a forged header cannot ask for gigabytes.
inline constexpr std::int64_t kMaxJpegPixels = 64LL * 1024 * 1024;

// What a picture that libjpeg can only decode with warnings (cut short, damaged data) gives: the picture as
// far as it could be decoded, or no picture.
enum class JpegWarnings { tolerated, refused };

std::optional<RgbPicture> decode_jpeg(std::span<const std::uint8_t> data,
                                      JpegWarnings warnings = JpegWarnings::tolerated);

struct JpegSize {
    int width = 0;
    int height = 0;
    int components = 0;
};

// The size and component count of a JPEG picture from its header alone, or nothing when the header cannot be
// read.
std::optional<JpegSize> jpeg_size(std::span<const std::uint8_t> bytes);

}  // namespace spiro::platform
