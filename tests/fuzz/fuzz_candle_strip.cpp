// The candle strip from outside: a packed file expanded block by block, and the JPEG it holds decoded.
// The JPEG readers also take the bytes as they come.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/jpeg_decoder.h"
#include "testing/loc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> expanded = spiro::testing::expand_loc_file(std::span(data, size));
    // Every block of four or more bytes expands to at most one work buffer.
    if (expanded.size() > (size / 5 + 1) * spiro::testing::kLocWorkBuffer) __builtin_trap();
    if (const auto picture = spiro::platform::decode_jpeg(expanded)) {
        if (picture->rgb.size() != static_cast<std::size_t>(picture->width) * picture->height * 3)
            __builtin_trap();
    }
    // The bytes as a JPEG themselves, so the decoders meet damage directly too (the report's size reader
    // among them).
    (void)spiro::platform::decode_jpeg(std::span(data, size));
    (void)spiro::platform::jpeg_size(std::span(data, size));
    return 0;
}
