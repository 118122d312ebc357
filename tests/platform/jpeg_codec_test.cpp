// The one JPEG encoder of the program (portraits and report pages) and the header reader: pixel layouts,
// the Huffman choice, and errors that come back instead of ending the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/jpeg_decoder.h"
#include "platform/jpeg_encoder.h"

namespace spiro::platform {
namespace {

// A flat picture of 16 x 8 pixels of red 10, green 20, blue 30: an 8 x 8 block of one colour comes back
// within a step or two of rounding.
constexpr int kWidth = 16, kHeight = 8;

bool near_colour(const RgbPicture& picture, int r, int g, int b) {
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if (std::abs(picture.rgb[i] - r) > 2 || std::abs(picture.rgb[i + 1] - g) > 2 ||
            std::abs(picture.rgb[i + 2] - b) > 2)
            return false;
    return true;
}

TEST(JpegCodec, RgbAndBgrxRowsWithEitherHuffmanChoiceGiveTheSamePicture) {
    std::vector<std::uint8_t> rgb, bgrx;
    for (int x = 0; x < kWidth; ++x) {
        rgb.insert(rgb.end(), {10, 20, 30});
        bgrx.insert(bgrx.end(), {30, 20, 10, 0xEE});  // blue, green, red, unused
    }
    struct Case {
        PixelLayout layout;
        bool optimise;
    };
    for (const Case c : {Case{PixelLayout::rgb, false}, Case{PixelLayout::rgb, true},
                         Case{PixelLayout::bgrx, false}, Case{PixelLayout::bgrx, true}}) {
        const std::uint8_t* row = c.layout == PixelLayout::rgb ? rgb.data() : bgrx.data();
        const JpegBytes jpeg =
            encode_jpeg_rows(kWidth, kHeight, [&](int) { return row; }, {90, c.layout, c.optimise});
        ASSERT_TRUE(jpeg.ok()) << jpeg.error;
        const auto size = jpeg_size(jpeg.bytes);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, kWidth);
        EXPECT_EQ(size->height, kHeight);
        EXPECT_EQ(size->components, 3);
        const auto decoded = decode_jpeg(jpeg.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(near_colour(*decoded, 10, 20, 30)) << int(c.layout) << c.optimise;
    }
}

TEST(JpegCodec, FailuresComeBackAsErrors) {
    const std::uint8_t row[3] = {0, 0, 0};
    // libjpeg refuses more than 65,500 pixels a side; its error returns here instead of ending the program.
    const JpegBytes too_wide = encode_jpeg_rows(70'000, 1, [&](int) { return row; }, {});
    EXPECT_FALSE(too_wide.ok());
    EXPECT_TRUE(too_wide.bytes.empty());
    EXPECT_FALSE(encode_jpeg_rows(0, 5, [&](int) { return row; }, {}).ok());
    // Three bytes a pixel for 2 x 2 pixels need 12 bytes; 9 are too few.
    EXPECT_FALSE(encode_jpeg(RgbPicture{2, 2, std::vector<std::uint8_t>(9)}, 80).ok());

    const std::vector<std::uint8_t> not_jpeg{0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    EXPECT_FALSE(jpeg_size(not_jpeg).has_value());
    EXPECT_FALSE(jpeg_size({}).has_value());
}

}  // namespace
}  // namespace spiro::platform
