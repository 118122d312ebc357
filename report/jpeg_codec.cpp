/*
 * Encodes rows of pixels to a JPEG held in memory and reads the size of a JPEG from its header,
 * both through libjpeg. Each function points libjpeg's error handler at `return_error`, which
 * records libjpeg's message and longjmps back to a setjmp in the same function. That function then
 * destroys its libjpeg object and returns an error text or nothing, instead of leaving the error
 * to libjpeg's default handler.
 */
#include "report/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

namespace spiro::report {

namespace {

// libjpeg's error manager extended by a jump back to the caller and the message of the error.
struct ReturningErrors {
    // This must stay the first member: libjpeg keeps only a pointer to it in `info->err`, and
    // `return_error` casts that pointer back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump, while the libjpeg object still holds the error; this
// handler never returns to libjpeg.
void return_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<ReturningErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

// Used as the output hook so that libjpeg's warning and trace messages are not printed.
void no_output(j_common_ptr) {}

}  // namespace

JpegEncoded encode_jpeg_rgb(int width, int height, const std::function<const std::uint8_t*(int)>& row,
                            int quality, PixelLayout layout) {
    JpegEncoded result;
    if (width <= 0 || height <= 0) {
        result.error = "empty picture";
        return result;
    }
    // Everything the jump may cross lives outside the protected part as plain values.
    jpeg_compress_struct info{};
    ReturningErrors errors{};
    // The memory destination allocates this buffer itself; both the success path and the error
    // path release it with std::free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = return_error;
    errors.manager.output_message = no_output;
    // setjmp returns 0 on the first pass; it returns non-zero only after `return_error` jumps
    // back, which can happen from any libjpeg call below.
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        result.bytes.clear();
        result.error = errors.message;
        return result;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // In the BGRX layout each pixel is 4 bytes and libjpeg ignores the fourth; in the RGB layout
    // each pixel is 3 bytes.
    info.input_components = layout == PixelLayout::bgrx ? 4 : 3;
    info.in_color_space = layout == PixelLayout::bgrx ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    // `jpeg_write_scanlines` advances `next_scanline`, so `row` is asked for each y from 0 to
    // height - 1 exactly once, in order.
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    result.bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return result;
}

std::optional<JpegSize> jpeg_size(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ReturningErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = return_error;
    errors.manager.output_message = no_output;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Only the header is read, so the image data is never decoded; a span that is not a readable
    // JPEG ends in the setjmp branch and returns nothing.
    jpeg_read_header(&info, TRUE);
    const JpegSize size{static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                        info.num_components};
    jpeg_destroy_decompress(&info);
    return size;
}

}  // namespace spiro::report
