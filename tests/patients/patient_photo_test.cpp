// The patient's portrait: a chosen JPEG or bitmap reduced in memory to a 200 x 300 JPEG of at most 19,999
// bytes, taken into the picture buffers, and the stored picture decoded for showing.
#include "patients/patient_photo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>

#include "patients/bmp_picture.h"
#include "platform/jpeg_encoder.h"
#include "report/composer.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A picture whose left half is red and right half blue.
platform::RgbPicture halves(int width, int height) {
    platform::RgbPicture p{width, height, Bytes(static_cast<std::size_t>(width * height * 3))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.rgb[static_cast<std::size_t>((y * width + x) * 3)];
            px[0] = x < width / 2 ? 255 : 0;
            px[2] = x < width / 2 ? 0 : 255;
        }
    }
    return p;
}

Bytes jpeg_of(const platform::RgbPicture& picture, int quality = 90) {
    const platform::JpegBytes encoded = platform::encode_jpeg(picture, quality);
    EXPECT_TRUE(encoded.ok()) << encoded.error;
    return encoded.bytes;
}

void write_bytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap with a 40-byte info header: `rows` as stored (each already padded to four bytes).
Bytes bitmap(int width, int height, int bits, const Bytes& palette, const Bytes& rows) {
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, offset + static_cast<std::uint32_t>(rows.size()));
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    std::copy(palette.begin(), palette.end(), b.begin() + 54);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

std::array<int, 3> pixel(const platform::RgbPicture& p, int x, int y) {
    const std::uint8_t* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
    return {px[0], px[1], px[2]};
}

TEST(PatientPhoto, A640By480PictureIsStoredAs200By300Stretched) {
    test::TempFolder folder;
    write_bytes(folder / "portrait.jpg", jpeg_of(halves(640, 480)));
    const ReducedPhoto reduced = reduce_photo_file(folder / "portrait.jpg");
    ASSERT_TRUE(reduced.ok()) << reduced.error;
    EXPECT_LE(reduced.jpeg.size(), kMaxPhotoBytes);
    const auto decoded = platform::decode_jpeg(reduced.jpeg);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 200);
    EXPECT_EQ(decoded->height, 300);
    // Squeezed horizontally, not cropped: the red half is still the left 100 columns, top to bottom.
    for (int y : {5, 150, 294}) {
        EXPECT_GT(pixel(*decoded, 40, y)[0], 200) << y;
        EXPECT_LT(pixel(*decoded, 40, y)[2], 60) << y;
        EXPECT_GT(pixel(*decoded, 160, y)[2], 200) << y;
        EXPECT_LT(pixel(*decoded, 160, y)[0], 60) << y;
    }
}

TEST(PatientPhoto, ReducedPicturesUpTo19999BytesFit) {
    EXPECT_TRUE(photo_fits(Bytes(19'999, 0)));
    EXPECT_FALSE(photo_fits(Bytes(20'000, 0)));
    // Noise does not compress: 60,000 pixels of it at quality 70 are far above 20,000 bytes.
    platform::RgbPicture noise{400, 600, Bytes(400 * 600 * 3)};
    std::mt19937 random(7);
    for (std::uint8_t& b : noise.rgb) b = static_cast<std::uint8_t>(random());
    const ReducedPhoto reduced = reduce_photo(noise);
    EXPECT_TRUE(reduced.error.empty());
    EXPECT_TRUE(reduced.too_big);
    EXPECT_FALSE(reduced.ok());
}

TEST(PatientPhoto, PictureKindsByExtensionInAnyCase) {
    const std::pair<const char*, PhotoSourceKind> cases[] = {
        {"x.jpg", PhotoSourceKind::jpeg},      {"x.JPEG", PhotoSourceKind::jpeg},
        {"photo.JPG", PhotoSourceKind::jpeg},  {"x.Bmp", PhotoSourceKind::bitmap},
        {"x.png", PhotoSourceKind::other},     {"jpg", PhotoSourceKind::other},
        {"x.jpg.txt", PhotoSourceKind::other}, {"/a.jpg/b", PhotoSourceKind::other}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(photo_source_kind(name), kind) << name;

    test::TempFolder folder;
    write_bytes(folder / "x.JPEG", jpeg_of(halves(64, 48)));
    EXPECT_TRUE(reduce_photo_file(folder / "x.JPEG").ok());
    // A 2 x 1 bitmap of 24 bits: one red and one blue pixel (stored blue, green, red), padded to 8 bytes.
    write_bytes(folder / "x.Bmp", bitmap(2, 1, 24, {}, {0, 0, 255, 255, 0, 0, 0, 0}));
    const ReducedPhoto from_bitmap = reduce_photo_file(folder / "x.Bmp");
    ASSERT_TRUE(from_bitmap.ok()) << from_bitmap.error;
    const auto decoded = platform::decode_jpeg(from_bitmap.jpeg);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_GT(pixel(*decoded, 10, 150)[0], 200);
    EXPECT_GT(pixel(*decoded, 190, 150)[2], 200);
    write_bytes(folder / "x.png", jpeg_of(halves(64, 48)));
    EXPECT_FALSE(reduce_photo_file(folder / "x.png").error.empty());
}

TEST(PatientPhoto, BitmapsWithPaletteAndRowOrder) {
    // 8 bits with a two-colour palette (blue, green, red, unused), top-down (negative height): row 0 is
    // stored first. Each row of 3 pixels is padded to 4 bytes.
    const Bytes palette{0, 0, 0, 0, 255, 255, 255, 0};
    Bytes top_down = bitmap(3, 2, 8, palette, {0, 1, 0, 0, 1, 1, 1, 0});
    put32(top_down, 22, static_cast<std::uint32_t>(-2));
    auto decoded = decode_bmp(top_down);
    ASSERT_TRUE(std::holds_alternative<platform::RgbPicture>(decoded)) << std::get<std::string>(decoded);
    const auto& p = std::get<platform::RgbPicture>(decoded);
    EXPECT_EQ(pixel(p, 0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(p, 1, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(p, 0, 1), (std::array<int, 3>{255, 255, 255}));
    // The same rows bottom-up: the first stored row is the bottom one.
    auto bottom_up =
        std::get<platform::RgbPicture>(decode_bmp(bitmap(3, 2, 8, palette, {0, 1, 0, 0, 1, 1, 1, 0})));
    EXPECT_EQ(pixel(bottom_up, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(bottom_up, 0, 1), (std::array<int, 3>{0, 0, 0}));

    // Cut short, run-length compressed or not a bitmap at all: an error, nothing read outside the bytes.
    Bytes cut = bitmap(3, 2, 8, palette, {0, 1, 0, 0, 1, 1, 1, 0});
    cut.resize(cut.size() - 1);
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_bmp(cut)));
    Bytes rle = bitmap(3, 2, 8, palette, {0, 1, 0, 0, 1, 1, 1, 0});
    put32(rle, 30, 1);
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_bmp(rle)));
    EXPECT_TRUE(std::holds_alternative<std::string>(decode_bmp(Bytes{'B', 'M', 0})));
}

TEST(PatientPhoto, BitmapDepthsGiveTheirColours) {
    struct Case {
        const char* name;
        int bits;
        std::uint32_t compression;
        Bytes extra;  // colour masks or palette after the header
        Bytes row;    // one pixel, padded to four bytes
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        // 5-5-5: 0x7C00 is full red (31 of 31 -> 255).
        {"16 bits", 16, 0, {}, {0x00, 0x7C, 0, 0}, {255, 0, 0}},
        // 5-6-5 by masks: 0x07E0 is full green (63 of 63 -> 255).
        {"16 bits, masks",
         16,
         3,
         {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
         {0xE0, 0x07, 0, 0},
         {0, 255, 0}},
        // Blue, green, red, unused.
        {"32 bits", 32, 0, {}, {0x10, 0x20, 0x30, 0}, {0x30, 0x20, 0x10}},
        // One bit: the first (highest) bit of the byte picks palette entry 1.
        {"1 bit", 1, 0, {0, 0, 0, 0, 9, 8, 7, 0}, {0x80, 0, 0, 0}, {7, 8, 9}},
        // Four bits: the high nibble picks entry 1.
        {"4 bits", 4, 0, {0, 0, 0, 0, 9, 8, 7, 0}, {0x10, 0, 0, 0}, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        Bytes b = bitmap(1, 1, c.bits, c.extra, c.row);
        put32(b, 30, c.compression);
        const auto decoded = decode_bmp(b);
        ASSERT_TRUE(std::holds_alternative<platform::RgbPicture>(decoded)) << c.name;
        EXPECT_EQ(pixel(std::get<platform::RgbPicture>(decoded), 0, 0), c.rgb) << c.name;
    }
}

TEST(PatientPhoto, DamagedPicturesAndOddFilesGiveAnError) {
    test::TempFolder folder;
    const Bytes good = jpeg_of(halves(64, 48));
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    write_bytes(folder / "cut.jpg", truncated);
    Bytes corrupt = good;
    for (std::size_t i = 200; i < corrupt.size() - 2; i += 7) corrupt[i] = 0xFF;
    write_bytes(folder / "corrupt.jpg", corrupt);
    write_bytes(folder / "text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
    write_bytes(folder / "empty.bmp", Bytes{});
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.jpg");
    for (const char* name :
         {"cut.jpg", "corrupt.jpg", "text.jpg", "empty.bmp", "pipe.jpg", "folder.jpg", "missing.jpg"}) {
        const ReducedPhoto reduced = reduce_photo_file(folder / name);
        EXPECT_FALSE(reduced.error.empty()) << name;
        EXPECT_NE(reduced.error.find(name), std::string::npos) << reduced.error;
        EXPECT_TRUE(reduced.jpeg.empty()) << name;
    }
}

// A small JPEG whose start-of-frame header claims width x height pixels its data does not hold.
Bytes claiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = jpeg_of(halves(16, 8), 70);
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // FF C0, length, precision, height, width
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no start-of-frame header";
    return jpeg;
}

TEST(PatientPhoto, PicturesClaimingMoreThanACamerasPixelsAreRefusedFromTheirHeader) {
    // 50 megapixels at most: 7072 x 7072 = 50,013,184 is over it, 7071 x 7071 = 49,999,041 under it.
    const std::string over = "more than a camera's picture";
    test::TempFolder folder;
    write_bytes(folder / "forged.jpg", claiming(8192, 8192));
    write_bytes(folder / "just_over.jpg", claiming(7072, 7072));
    write_bytes(folder / "just_under.jpg", claiming(7071, 7071));
    // A bitmap header of 8192 x 8192 pixels, 24 bits, with four pixels of data.
    write_bytes(folder / "forged.bmp", bitmap(8192, 8192, 24, {}, Bytes(16, 0x40)));

    ReducedPhoto chosen = reduce_photo_file(folder / "forged.jpg");
    EXPECT_NE(chosen.error.find("8192 x 8192 pixels, " + over), std::string::npos) << chosen.error;
    chosen = reduce_photo_file(folder / "just_over.jpg");
    EXPECT_NE(chosen.error.find("7072 x 7072 pixels, " + over), std::string::npos) << chosen.error;
    chosen = reduce_photo_file(folder / "forged.bmp");
    EXPECT_NE(chosen.error.find("8192 x 8192 pixels, " + over), std::string::npos) << chosen.error;
    // Under the limit the header passes; the data, cut short, is what refuses this one.
    chosen = reduce_photo_file(folder / "just_under.jpg");
    EXPECT_FALSE(chosen.error.empty());
    EXPECT_EQ(chosen.error.find(over), std::string::npos) << chosen.error;

    // The picture stored in a consultation: not decoded, not shown, and the reason given.
    PatientFields fields;
    fields.patient_picture = claiming(8192, 8192);
    fields.patient_picture_length = static_cast<std::int32_t>(fields.patient_picture.size());
    fields.patient_picture.resize(20'000);
    fields.photo_file_name = "orvo_small.jpg";
    const ShownPhoto shown = stored_photo(fields);
    EXPECT_FALSE(shown.empty);
    EXPECT_FALSE(shown.picture.has_value());
    EXPECT_NE(shown.error.find("8192 x 8192 pixels, " + over), std::string::npos) << shown.error;

    // Nor does the report draw it.
    EXPECT_EQ(report::photo_of(fields.patient_picture, fields.patient_picture_length), nullptr);
    const Bytes fine = jpeg_of(halves(200, 300), 70);
    EXPECT_NE(report::photo_of(fine, static_cast<std::int32_t>(fine.size())), nullptr);
}

TEST(PatientPhoto, AChoiceFillsBothBuffersAndTheLabels) {
    PatientFields fields;
    PatientsState state;
    const Bytes jpeg{0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
    take_chosen_photo(jpeg, fields, state);
    ASSERT_EQ(fields.patient_picture.size(), 20'000u);
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), fields.patient_picture.begin()));
    EXPECT_EQ(fields.patient_picture[7], 0);
    EXPECT_EQ(fields.patient_picture_length, 7);
    EXPECT_EQ(fields.chosen_picture, fields.patient_picture);
    EXPECT_EQ(fields.chosen_picture_length, 7);
    EXPECT_EQ(fields.photo_file_name, "orvo_small.jpg");
    EXPECT_EQ(fields.photo_file_name_loaded, "orvo_small.jpg");
    EXPECT_EQ(state.photo_loaded, 1);
}

TEST(PatientPhoto, StoredPictureIsShownOnlyUnderAName) {
    PatientFields fields;
    const Bytes jpeg = jpeg_of(halves(200, 300), 70);
    fields.patient_picture = jpeg;
    fields.patient_picture.resize(20'000);
    fields.patient_picture_length = static_cast<std::int32_t>(jpeg.size());
    fields.photo_file_name = "ab";  // fewer than 3 characters: no photo, whatever the buffer holds
    EXPECT_TRUE(stored_photo(fields).empty);
    EXPECT_FALSE(stored_photo(fields).picture.has_value());
    fields.photo_file_name = "abc";
    ShownPhoto shown = stored_photo(fields);
    ASSERT_TRUE(shown.picture.has_value());
    EXPECT_EQ(shown.picture->width, 200);
    // Bytes that are no picture, and a length beyond the buffer: an error, no read outside it.
    fields.patient_picture.assign(20'000, 0x55);
    fields.patient_picture_length = 25'000;
    shown = stored_photo(fields);
    EXPECT_FALSE(shown.empty);
    EXPECT_FALSE(shown.picture.has_value());
    EXPECT_FALSE(shown.error.empty());
}

}  // namespace
}  // namespace spiro::patients
