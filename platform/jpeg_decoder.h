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
// More pixels than a camera's picture: a patient photo that claims more is refused from its header, since
// decoding a few hundred forged bytes to that size takes seconds and hundreds of megabytes.
inline constexpr std::int64_t kMaxCameraPixels = 50'000'000;

// What a picture that libjpeg can only decode with warnings (cut short, damaged data) gives: the picture as
// far as it could be decoded, or no picture.
enum class JpegWarnings { tolerated, refused };

// A picture whose header claims more than `max_pixels` pixels is refused before anything is decoded.
std::optional<RgbPicture> decode_jpeg(std::span<const std::uint8_t> data,
                                      JpegWarnings warnings = JpegWarnings::tolerated,
                                      std::int64_t max_pixels = kMaxJpegPixels);

struct JpegSize {
    int width = 0;
    int height = 0;
    int components = 0;
};

// The size and component count of a JPEG picture from its header alone, or nothing when the header cannot be
// read.
std::optional<JpegSize> jpeg_size(std::span<const std::uint8_t> bytes);

}  // namespace spiro::platform
