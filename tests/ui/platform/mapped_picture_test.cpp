#include "ui/platform/mapped_picture.h"

#include <gtest/gtest.h>

namespace spiro::platform {
namespace {

// Small pictures are ordinary ones; from half a megabyte on they sit in a mapping of their own. Either way
// the caller gets a 32-bit picture of the size asked, four bytes a pixel, every row of it writable, and
// pixels that keep what is written (the last row of a mapped picture ends next to a 2 MiB boundary).
TEST(MappedPicture, EverySizeIsAWritable32BitPictureOfThatSize) {
    struct Case {
        int width;
        int height;
    };
    // 64 x 64 x 4 = 16 KiB; 1000 x 600 x 4 = 2,400,000 bytes (one huge page and 302,848 bytes more);
    // 1024 x 512 x 4 = exactly 2 MiB; 2480 x 3508 x 4 = 34.8 MB (the JPEG page).
    for (const Case c : {Case{64, 64}, Case{1000, 600}, Case{1024, 512}, Case{2480, 3508}}) {
        SCOPED_TRACE(c.width);
        QImage picture = mapped_picture(c.width, c.height);
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(picture.bytesPerLine(), c.width * 4);
        picture.fill(Qt::white);
        picture.setPixel(c.width - 1, c.height - 1, 0xFF123456u);
        EXPECT_EQ(picture.pixel(c.width - 1, c.height - 1), 0xFF123456u);
        EXPECT_EQ(picture.pixel(0, 0), 0xFFFFFFFFu);
        const QImage copy = picture;  // shares the mapping, which the last copy gives back
        picture = QImage();
        EXPECT_EQ(copy.pixel(c.width - 1, c.height - 1), 0xFF123456u);
    }
}

}  // namespace
}  // namespace spiro::platform
