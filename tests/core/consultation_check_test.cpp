// The format check of consultation files: what it accepts and what it refuses. Offsets from the format's
// tables: format number at 50, test count at 800, sample counts at 800 + 4 × i, channel flag at 3669,
// channel offset at 3870; samples from 30,000.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "consultation_fixture.h"
#include "core/consultation_file.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

using Bytes = std::vector<unsigned char>;

// Stores value little-endian in the four bytes from offset. at() throws on an offset past the end,
// so a wrong offset cannot write outside the vector.
void put_int32(Bytes& b, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        b.at(offset + i) = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Two tests of 8 and 5 samples with motion channels: 30,000 + (32 + 24) + (20 + 12) = 30,088 bytes,
// channels from 30,000 + 52 = 30,052.
Bytes written_file(const test::TempFolder& folder) {
    ses s = test::known_session();
    s.channel_flag = 60;
    test::add_test(s, 8, 1, true);
    test::add_test(s, 5, 1, true);
    StoreState store;
    const auto file = folder / "valid.spi";
    EXPECT_FALSE(write_consultation_file(folder.path(), file, s, store, test::known_inputs()).has_value());
    return test::read_file_bytes(file);
}

TEST(ConsultationCheck, AcceptsWrittenFilesAndRefusesDamagedOnes) {
    test::TempFolder folder;
    const Bytes good = written_file(folder);
    // The 30,000-byte header, then test one with 8 × 4 + 2 × 12 = 56 bytes and test two with 5 × 4
    // + 1 × 12 = 32 bytes, gives 30,088 bytes.
    ASSERT_EQ(good.size(), 30088u);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        bool valid;
        std::string problem;  // a part of the message
    };
    // Each case edits a copy of the good bytes. A valid case must leave the problem empty, and a
    // refused one must give a problem that names the file and holds the given fragment.
    const Case cases[] = {
        {"as written", [](Bytes&) {}, true, ""},
        {"longer than its tests need", [](Bytes& b) { b.push_back(0); }, true, ""},
        {"test count 0 and below reads no tests",
         [](Bytes& b) {
             // A count of -3 reads as no tests, so 30,000 bytes are enough once the channel offset
             // is moved to 30,000, where zero samples end.
             put_int32(b, 800, -3);
             b.resize(30000);
             put_int32(b, 3870, 30000);
         },
         true, ""},
        {"99 bytes", [](Bytes& b) { b.resize(99); }, false, "holds only 99 bytes"},
        {"format number 69", [](Bytes& b) { put_int32(b, 50, 69); }, false, "format number 69"},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, false, "holds 30087 bytes, its tests need 30088"},
        {"header only", [](Bytes& b) { b.resize(30000); }, false, "holds 30000 bytes, its tests need 30088"},
        {"a sample count too large for the file", [](Bytes& b) { put_int32(b, 808, 6); }, false,
         "its motion channels are said to start at byte 30052, where its samples end at byte 30056"},
        {"a sample count the file is too short for (no channels)",
         [](Bytes& b) {
             // With the flag at 3669 cleared, the channel offset is not checked and the size check
             // reports instead. Here 6 div 4 = 1 channel value, which still counts 12 bytes.
             b[3669] = 0;
             put_int32(b, 808, 6);  // 30,000 + (32 + 24) + (24 + 12)
         },
         false, "holds 30088 bytes, its tests need 30092"},
        {"eleven tests", [](Bytes& b) { put_int32(b, 800, 11); }, false, "lists 11 tests"},
        {"negative sample count", [](Bytes& b) { put_int32(b, 804, -1); }, false, "test 1 lists -1 samples"},
        {"300,001 samples", [](Bytes& b) { put_int32(b, 808, 300001); }, false,
         "test 2 lists 300001 samples"},
        {"channels misplaced", [](Bytes& b) { put_int32(b, 3870, 30000); }, false, "start at byte 30000"},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.change(bytes);
        const auto file = folder / "case.spi";
        test::write_file_bytes(file, bytes);
        // file_size is the number of bytes on disk, reported for refused files too.
        const ConsultationCheck check = check_consultation_file(file);
        EXPECT_EQ(check.valid, c.valid) << c.what << ": " << check.problem;
        EXPECT_EQ(check.file_size, static_cast<std::int64_t>(bytes.size())) << c.what;
        if (!c.valid) {
            EXPECT_NE(check.problem.find(file.string()), std::string::npos)
                << c.what << ": " << check.problem;
            EXPECT_NE(check.problem.find(c.problem), std::string::npos) << c.what << ": " << check.problem;
        } else {
            EXPECT_EQ(check.problem, "") << c.what;
        }
    }
}

TEST(ConsultationCheck, WithoutMotionChannelsTheirOffsetIsNotChecked) {
    test::TempFolder folder;
    ses s = test::known_session();
    test::add_test(s, 8, 1);
    StoreState store;
    const auto file = folder / "plain.spi";
    ASSERT_FALSE(write_consultation_file(folder.path(), file, s, store, test::known_inputs()).has_value());
    Bytes b = test::read_file_bytes(file);
    ASSERT_EQ(b.size(), 30000u + 32 + 24);  // the room of the channels counts even when they are absent
    // 12345 lies nowhere near the end of the samples, yet with no channel flag the file still
    // passes.
    put_int32(b, 3870, 12345);
    test::write_file_bytes(file, b);
    EXPECT_TRUE(check_consultation_file(file).valid);
}

TEST(ConsultationCheck, ASettingsFileIsNotAConsultation) {
    test::TempFolder folder;
    const auto file = folder / "settings.spi";
    // 5000 zero bytes are refused, and their size is still reported.
    test::write_file_bytes(file, Bytes(5000, 0));
    const ConsultationCheck check = check_consultation_file(file);
    EXPECT_FALSE(check.valid);
    EXPECT_EQ(check.file_size, 5000);
}

TEST(ConsultationCheck, KeepsTheResultAndTheSizeOfAValidFile) {
    test::TempFolder folder;
    // The returned bytes are dropped; only valid.spi on disk is checked.
    written_file(folder);
    const ConsultationCheck check = check_consultation_file(folder / "valid.spi");
    EXPECT_TRUE(check.valid);
    EXPECT_EQ(check.file_size, 30088);
}

TEST(ConsultationCheck, AMissingFileIsReportedByName) {
    test::TempFolder folder;
    // A missing file gives size 0 and a problem of the form "Cannot read <path>: File not found.".
    const ConsultationCheck check = check_consultation_file(folder / "gone.spi");
    EXPECT_FALSE(check.valid);
    EXPECT_EQ(check.file_size, 0);
    EXPECT_EQ(check.problem,
              "Cannot read " + (folder / "gone.spi").string() + ": File not found.");
}

}  // namespace
}  // namespace spiro::core
