/*
 * Encodes rows supplied by a callback into a JPEG held in memory. libjpeg errors are caught by the
 * returning error manager, so a failure becomes an error text. encode_jpeg checks an RgbPicture's
 * buffer and hands its rows to encode_jpeg_rows with default options.
 */
#include "platform/jpeg_encoder.h"

#include <cstdlib>

#include "platform/jpeg_errors.h"

namespace spiro::platform {

JpegBytes encode_jpeg_rows(int width, int height, const std::function<const std::uint8_t*(int)>& row,
                           const JpegOptions& options) {
    JpegBytes result;
    if (width <= 0 || height <= 0) {
        result.error = "empty picture";
        return result;
    }
    // Everything the jump may cross lives outside the protected part as plain values.
    jpeg_compress_struct info{};
    jpeg_detail::ReturningErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_detail::returning_errors(errors);
    // A library error jumps back here: the partial output buffer is freed, any bytes are dropped,
    // and the error carries libjpeg's formatted message.
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        result.bytes.clear();
        result.error = errors.message;
        return result;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer itself and stores its pointer and length in buffer and
    // size.
    jpeg_mem_dest(&info, &buffer, &size);
    const bool bgrx = options.layout == PixelLayout::bgrx;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = bgrx ? 4 : 3;
    info.in_color_space = bgrx ? JCS_EXT_BGRX : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the input layout must be set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = options.optimise_huffman ? TRUE : FALSE;
    if (options.dots_per_inch > 0) {
        info.density_unit = 1;  // JFIF: dots per inch
        info.X_density = static_cast<UINT16>(options.dots_per_inch);
        info.Y_density = static_cast<UINT16>(options.dots_per_inch);
    }
    jpeg_start_compress(&info, TRUE);
    // row(y) is called once per row, in order from 0 to height - 1.
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const although compression only reads the row.
        JSAMPROW line = const_cast<JSAMPROW>(row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    result.bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return result;
}

JpegBytes encode_jpeg(const RgbPicture& picture, int quality) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    // Example: a 4 by 2 picture needs at least 4 * 3 * 2 = 24 bytes of rgb.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < row * static_cast<std::size_t>(picture.height))
        return {{}, "empty picture"};
    return encode_jpeg_rows(
        picture.width, picture.height, [&](int y) { return picture.rgb.data() + row * std::size_t(y); },
        JpegOptions{quality, PixelLayout::rgb, false});
}

}  // namespace spiro::platform
