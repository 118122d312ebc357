// The candle incentive's picture packing and animation, and the posture display's warnings and up
// orientation.
#include <gtest/gtest.h>

#include <random>

#include "platform/jpeg_decoder.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "testing/candle_animation.h"
#include "testing/loc_file.h"
#include "testing/posture.h"

namespace spiro::testing {
namespace {

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 13) & 0xFF);
    return bytes;
}

std::uint32_t block_length(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// pack_loc_file must split 4,196 bytes into at least two blocks, with the first expanding to the
// first 4096 bytes, because every damage case below keeps or loses exactly that first piece.
TEST(LocFile, ExpandsItsBlocksAndStopsQuietlyAtDamage) {
    const std::vector<std::uint8_t> packed = pattern(4096 + 100);
    const std::vector<std::uint8_t> file = pack_loc_file(packed);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(expand_loc_file(file), packed);
    EXPECT_TRUE(expand_loc_file({}).empty());

    // The file opens with the first block's 4-byte length, so the second block's length field
    // starts 4 + that length bytes in.
    const std::size_t second = 4 + block_length(file, 0);  // where the second block's length starts
    const std::vector<std::uint8_t> first_piece(packed.begin(), packed.begin() + 4096);
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t expanded;
    };
    // Each case damages its own copy of the intact file, so one change never leaks into the next
    // case.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> damaged = file;
        change(damaged);
        return damaged;
    };
    // Damage confined to the second block still yields the first 4096 bytes, so expansion keeps
    // whatever earlier blocks produced. A garbage first block yields nothing at all. Setting the
    // length's second byte to 0x20 makes the length at least 0x2000 = 8192.
    const Damage cases[] = {
        {"second length above the work buffer", with([&](auto& f) { f[second + 1] = 0x20; }), 4096},
        {"last block short of its length", with([&](auto& f) { f.pop_back(); }), 4096},
        {"length field of one byte", std::vector<std::uint8_t>(file.begin(), file.begin() + second + 1),
         4096},
        {"length field of three bytes", std::vector<std::uint8_t>(file.begin(), file.begin() + second + 3),
         4096},
        {"second block garbage", with([&](auto& f) { std::fill(f.begin() + second + 4, f.end(), 0xFF); }),
         4096},
        {"first block garbage", with([&](auto& f) { std::fill(f.begin() + 4, f.begin() + second, 0x00); }),
         0},
        // An empty block made the decoder read past the data it was given.
        {"empty second block", with([&](auto& f) {
             // Cut the file after the first block. Then append a zero length field and a further
             // little-endian length of 0x28 = 40 with only one byte after it. Expansion must end
             // there with just the first piece.
             f.resize(second);
             f.insert(f.end(), {0, 0, 0, 0, 0x28, 0, 0, 0, 0});
         }),
         4096},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> out = expand_loc_file(c.file);
        // ASSERT_EQ returns from the whole test, so a wrong size stops the remaining cases rather
        // than comparing contents of the wrong length.
        ASSERT_EQ(out.size(), c.expanded);
        if (c.expanded > 0) {
            EXPECT_EQ(out, first_piece);
        }
    }
}

TEST(LocFile, DamagedFilesNeverCrash) {
    // Three full 4096-byte blocks plus 17 bytes give a fourth, partial block to damage.
    const std::vector<std::uint8_t> file = pack_loc_file(pattern(3 * 4096 + 17));
    // A fixed seed makes the 300 rounds identical on every run, so a failure can be repeated.
    std::mt19937 random(20240305);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> damaged = file;
        // Between 1 and 8 bytes, at random positions, are overwritten with random values.
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        // Every third round also cuts the file to a random length below its full size, possibly to
        // nothing.
        if (round % 3 == 0) damaged.resize(random() % damaged.size());
        const std::vector<std::uint8_t> out = expand_loc_file(damaged);
        // However the blocks are damaged, the output never exceeds four work buffers. The intact
        // file itself expands to just over three.
        EXPECT_LE(out.size(), 4u * kLocWorkBuffer);
        // The JPEG decoder gets whatever came out, as the candle window would give it.
        (void)platform::decode_jpeg(out);
    }
}

TEST(LocFile, OnDiskOnlyARegularFileIsRead) {
    test::TempFolder folder;
    const std::vector<std::uint8_t> packed = pattern(4096 + 100);
    test::write_file_bytes(folder / "candles.loc", pack_loc_file(packed));
    EXPECT_EQ(read_loc_file(folder / "candles.loc"), packed);
    EXPECT_TRUE(read_loc_file(folder / "missing.loc").empty());
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        // The kind's number goes into the name, so each kind gets a path of its own in the folder.
        const auto file = folder / (std::string("not_a_file_") + std::to_string(static_cast<int>(kind)));
        test::put_not_a_file(file, kind);
        EXPECT_TRUE(read_loc_file(file).empty());  // at once: a FIFO would block a plain open for ever
    }
}

TEST(JpegDecoder, RefusesWhatIsNoPicture) {
    // Both empty input and the filler bytes, which carry no JPEG start, give no value instead of a
    // picture.
    EXPECT_FALSE(platform::decode_jpeg({}).has_value());
    EXPECT_FALSE(platform::decode_jpeg(pattern(5000)).has_value());
    // A JPEG start with a frame header claiming 65,535 x 65,535 pixels and no data.
    const std::vector<std::uint8_t> forged = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0x03, 0x01, 0x22, 0x00, 0x02,
                                              0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
    EXPECT_FALSE(platform::decode_jpeg(forged).has_value());
}

TEST(CandleAnimation, FlamesFlickerAndBlownOnesRunOutToTheLastFrame) {
    device::LiveFeedbackState c;
    // The generator always returns 59, so the candles prepare_candles sets up are the same on
    // every run.
    prepare_candles(c, [] { return 59; });
    // Candle 1 burns at 60, five frames a tick, upwards; candle 2 is blown at 112, four frames a tick.
    c.candle_height[1] = 60;
    c.candle_step[1] = 5;
    c.candle_height[2] = 112;
    c.candle_step[2] = 4;
    c.candle_blown[2] = 1;
    // Candle 1 rises once to 65, then falls by 5 a tick down to 0, where it turns and climbs
    // again.
    const std::vector<int> burning = {65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0, 5, 10};
    // From 112 the first tick adds the step of 4. After that the blown candle advances one frame a
    // tick and holds at 130, the last frame.
    const std::vector<int> blown = {116, 117, 118, 119, 120, 121, 122, 123,
                                    124, 125, 126, 127, 128, 129, 130, 130};
    for (std::size_t tick = 0; tick < burning.size(); ++tick) {
        ASSERT_TRUE(animate_candles(c, false, true));
        EXPECT_EQ(c.candle_height[1], burning[tick]) << tick;
        EXPECT_EQ(c.candle_height[2], blown[tick]) << tick;
    }
    // Turning below 0: a height of −5 shows frame 0.
    c.candle_height[1] = 3;
    c.candle_dir[1] = -1;
    animate_candles(c, false, true);
    EXPECT_EQ(c.candle_height[1], 0);
    EXPECT_EQ(c.candle_dir[1], 1);
    // Nothing moves while closing or without the picture.
    const auto before = c.candle_height;
    EXPECT_FALSE(animate_candles(c, true, true));
    EXPECT_FALSE(animate_candles(c, false, false));
    EXPECT_EQ(c.candle_height, before);
}

TEST(CandleAnimation, TwoRowsOfFiveFramesFromTheStrip) {
    device::LiveFeedbackState c;
    // The generator gives 7 for the candles' heights, and copy k draws candle k + 1.
    prepare_candles(c, [] { return 7; });
    c.candle_height[6] = 130;
    const auto copies = candle_copies(c);
    // Frames are 100 pixels apart in the strip, so source_x is height × 100: 7 gives 700, and 130
    // gives 13000.
    EXPECT_EQ(copies[0].source_x, 700);
    EXPECT_EQ(copies[0].x, 0);
    EXPECT_EQ(copies[0].y, 0);
    EXPECT_EQ(copies[4].x, 400);
    EXPECT_EQ(copies[4].y, 0);
    EXPECT_EQ(copies[5].source_x, 13000);  // the last frame starts 100 pixels before the strip's end
    EXPECT_EQ(copies[5].x, 0);
    EXPECT_EQ(copies[5].y, 183);
    EXPECT_EQ(copies[9].x, 400);
    EXPECT_EQ(copies[9].y, 183);
}

TEST(Posture, WarningsBeyondStrictLimitsTheLaterWinning) {
    struct Case {
        double roll, pitch;
        const char* text;
    };
    // The limits are strict: roll beyond ±30 warns forward or backward, and pitch beyond ±25 warns
    // right or left. Pitch is checked after roll, so its warning replaces roll's, as in (−31, 26)
    // and (31, −25.5).
    const Case cases[] = {
        {-31, 26, "Do not lean too far right"},
        {-31, 0, "Do not lean too far forward"},
        {31, 0, "Do not lean too far backward"},
        {0, -26, "Do not lean too far left"},
        {31, -25.5, "Do not lean too far left"},
        {-30, 25, ""},
        {30, -25, ""},
        {12.5, -3, ""},
    };
    for (const Case& c : cases) {
        const PostureView view = posture_view(c.roll, c.pitch);
        EXPECT_EQ(view.text, c.text) << c.roll << ", " << c.pitch;
        EXPECT_EQ(view.ring_red, std::string(c.text) != "") << c.roll << ", " << c.pitch;
        // The model's axes are swapped: its pitch is the measured roll and its roll the measured
        // pitch.
        EXPECT_EQ(view.model_pitch, c.roll);
        EXPECT_EQ(view.model_roll, c.pitch);
    }
}

TEST(Posture, UpOrientationBytesAndOffsets) {
    // trunc(3.4 + 128.5) = 131, trunc(−2.6 + 128.5) = 125, trunc(88 + 128.5) = 216.
    const UpOrientation up = up_orientation(3.4, -2.6, 88.0);
    EXPECT_EQ(up.bytes, (std::array<std::uint8_t, 3>{131, 125, 216}));
    // Each offset is its byte minus 128: 131 gives 3, 125 gives −3, and 216 gives 88.
    EXPECT_EQ(up.offsets, (std::array<std::int32_t, 3>{3, -3, 88}));
    // Taken modulo 256: trunc(200 + 128.5) = 328 → 72; trunc(−140 + 128.5) = −11 → 245.
    const UpOrientation wrapped = up_orientation(200, -140, 0);
    EXPECT_EQ(wrapped.bytes, (std::array<std::uint8_t, 3>{72, 245, 128}));
    // Offsets come from the wrapped bytes, not from the inputs: 72 − 128 = −56 and 245 − 128 =
    // 117.
    EXPECT_EQ(wrapped.offsets, (std::array<std::int32_t, 3>{-56, 117, 0}));
}

}  // namespace
}  // namespace spiro::testing
