#include "platform/jpeg_decoder.h"

#include <algorithm>
#include <memory>

#include "platform/jpeg_errors.h"

namespace spiro::platform {

namespace {

using jpeg_detail::ReturningErrors;

// Level -1 is a warning (data cut short or damaged); the others are traces. A refused warning ends the decode
// at once, so a damaged picture that claims a large size is not decoded to its end as grey.
void on_emit(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ReturningErrors*>(info->err);
    if (level < 0) {
        ++errors->manager.num_warnings;
        if (errors->refuse_warnings) std::longjmp(errors->back, 1);
    }
}

}  // namespace

std::optional<RgbPicture> decode_jpeg(std::span<const std::uint8_t> data, JpegWarnings warnings,
                                      std::int64_t max_pixels) {
    if (data.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ReturningErrors errors{};
    info.err = jpeg_detail::returning_errors(errors);
    errors.manager.emit_message = on_emit;
    errors.refuse_warnings = warnings == JpegWarnings::refused;
    // Set before the jump point and not changed after it (only what it points to), so its value is sound
    // when an error jumps back.
    const auto picture = std::make_unique<RgbPicture>();
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    info.out_color_space = JCS_RGB;
    const std::int64_t pixels = static_cast<std::int64_t>(info.image_width) * info.image_height;
    if (pixels <= 0 || pixels > std::min(max_pixels, kMaxJpegPixels)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_start_decompress(&info);
    picture->width = static_cast<int>(info.output_width);
    picture->height = static_cast<int>(info.output_height);
    const std::size_t row = static_cast<std::size_t>(picture->width) * 3;
    picture->rgb.resize(row * static_cast<std::size_t>(picture->height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = picture->rgb.data() + row * info.output_scanline;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(*picture);
}

std::optional<JpegSize> jpeg_size(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ReturningErrors errors{};
    info.err = jpeg_detail::returning_errors(errors);
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const JpegSize size{static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                        info.num_components};
    jpeg_destroy_decompress(&info);
    return size;
}

}  // namespace spiro::platform
