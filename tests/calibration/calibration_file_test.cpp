/*
 * Tests the 100-byte binary calibration file, whose first 80 bytes hold ten doubles and whose last
 * 20 are reserved. Small helpers build expected images, read doubles at byte offsets and compare
 * sets bit for bit. Each test places files in its own TempFolder. It then calls save_calibration,
 * load_calibration, load_calibration_files, load_default_calibration or read_default_calibration,
 * and checks the working and reference sets in CalibrationState and the bytes left on disk.
 */
#include "calibration/calibration_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calibration/calvals_file.h"
#include "calibration/working_set.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::calibration {
namespace {

using Bytes = std::vector<unsigned char>;

// Ten distinct values, each exactly representable, so that a value in the wrong slot shows.
const CoefficientSet kDistinct{{1.5, -2.25, 3.125, -4.0625, 5e-11}, {0.5, -0.75, 1e-7, -8e-9, 9e-13}};

// Builds the whole file image for a set, then overwrites bytes 80 to 99 with reserved_fill, so a
// test can tell which file the reserved area came from; the default fill of zero matches what a
// fresh save writes.
Bytes file_of(const CoefficientSet& set, unsigned char reserved_fill = 0) {
    core::ByteImage image(kCalibrationFileSize);
    put_coefficients(image, set);
    for (std::size_t i = 80; i < kCalibrationFileSize; ++i) image.bytes()[i] = reserved_fill;
    return Bytes(image.bytes().begin(), image.bytes().end());
}

// memcpy reads a double at any byte offset without alignment or aliasing trouble; slot i lies at
// offset 8·i, so slot 3 starts at byte 24.
double double_at(const Bytes& bytes, std::size_t offset) {
    double value;
    std::memcpy(&value, bytes.data() + offset, 8);  // the test machine is little-endian like the file
    return value;
}

// memcmp rather than == so that -0.0 and 0.0 count as different, which == would treat as equal;
// sizeof a.exp covers the whole array.
bool same_bits(const CoefficientSet& a, const CoefficientSet& b) {
    return std::memcmp(a.exp.data(), b.exp.data(), sizeof a.exp) == 0 &&
           std::memcmp(a.ins.data(), b.ins.data(), sizeof a.ins) == 0;
}

// Only the first five entries of each reference array are copied, the length of a CoefficientSet
// half.
CoefficientSet reference_set(const CalibrationState& state) {
    CoefficientSet set;
    std::copy_n(state.ref_ecoef.begin(), 5, set.exp.begin());
    std::copy_n(state.ref_icoef.begin(), 5, set.ins.begin());
    return set;
}

TEST(CalibrationFile, StoresTheTenDoublesInTheStoredOrder) {
    test::TempFolder folder;
    CalibrationState state;
    set_working_set(state, kDistinct);
    ASSERT_FALSE(save_calibration(folder.path(), state));

    const Bytes bytes = test::read_file_bytes(folder / "calibration.cal");
    ASSERT_EQ(bytes.size(), 100u);
    // e1, e2, e3, i1, i2, i3, e4, e5, i4, i5 at 0, 8, ..., 72; the reserved bytes of a new file are zeros.
    const double expected[] = {1.5, -2.25, 3.125, 0.5, -0.75, 1e-7, -4.0625, 5e-11, -8e-9, 9e-13};
    // The stored order interleaves the directions: slot 3 holds i1 = 0.5 and slot 6 holds e4 =
    // -4.0625, so a plain e1..e5, i1..i5 layout would fail here.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(double_at(bytes, 8 * i), expected[i]) << "slot " << i;
    EXPECT_EQ(Bytes(bytes.begin() + 80, bytes.end()), Bytes(20, 0));
}

TEST(CalibrationFile, SavedSetLoadsBackBitForBit) {
    test::TempFolder folder;
    CalibrationState writer;
    // Values that a decimal round trip could spoil: repeating fractions, the smallest subnormal
    // 4.9e-324, a value near the double maximum and negative zero, whose sign only same_bits can
    // see.
    const CoefficientSet awkward{{0.1, 1.0 / 3, -2.42155393340212e-11, 4.9e-324, -0.0},
                                 {1e308, -1e-308, 0.0869386968993765, 7.0 / 11, 2.0 / 3}};
    set_working_set(writer, awkward);
    ASSERT_FALSE(save_calibration(folder.path(), writer));

    CalibrationState reader;
    EXPECT_TRUE(load_calibration(folder.path(), reader).empty());
    EXPECT_TRUE(same_bits(working_set(reader), awkward));
    EXPECT_TRUE(same_bits(reference_set(reader), awkward));
}

TEST(CalibrationFile, AShortFileIsReplacedByTheBuiltInSet) {
    // Every size is below 100; 80 shows that ten complete doubles without the reserved bytes still
    // count as short, and the 0xAB fill shows the old reserved bytes are not kept.
    for (std::size_t size : {0u, 1u, 79u, 80u, 99u}) {
        test::TempFolder folder;
        Bytes bytes = file_of(kDistinct, 0xAB);
        bytes.resize(size);
        test::write_file_bytes(folder / "calibration.cal", bytes);
        CalibrationState state;
        EXPECT_TRUE(load_calibration(folder.path(), state).empty()) << size;
        EXPECT_EQ(working_set(state), default_calibration) << size;
        EXPECT_EQ(reference_set(state), default_calibration) << size;
        // The short file is rewritten as a full image of the built-in set with zero reserved
        // bytes.
        EXPECT_EQ(test::read_file_bytes(folder / "calibration.cal"), file_of(default_calibration)) << size;
    }
}

TEST(CalibrationFile, AMissingFileGivesTheBuiltInSetAndIsNotCreated) {
    test::TempFolder folder;
    CalibrationState state;
    set_working_set(state, kDistinct);
    EXPECT_TRUE(load_calibration(folder.path(), state).empty());
    EXPECT_EQ(working_set(state), default_calibration);
    EXPECT_EQ(reference_set(state), default_calibration);
    // Unlike a short file, a missing one is not created by loading.
    EXPECT_FALSE(std::filesystem::exists(folder / "calibration.cal"));
}

TEST(CalibrationFile, ALongerFileIsReadToByteHundredAndNotShortened) {
    test::TempFolder folder;
    Bytes bytes = file_of(kDistinct);
    // 30 extra bytes of 0x77: only the first 100 are read, and the file keeps all 130 because
    // nothing rewrites it.
    bytes.resize(130, 0x77);
    test::write_file_bytes(folder / "calibration.cal", bytes);
    CalibrationState state;
    EXPECT_TRUE(load_calibration(folder.path(), state).empty());
    EXPECT_EQ(working_set(state), kDistinct);
    EXPECT_EQ(test::read_file_bytes(folder / "calibration.cal"), bytes);
}

TEST(CalibrationFile, ReservedBytesOfCalibrationCalAreWrittenBack) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "calibration.cal", file_of(kDistinct, 0x5A));
    // default.cal has reserved bytes of its own; they must not reach calibration.cal.
    test::write_file_bytes(folder / "default.cal", file_of(default_calibration, 0xC3));
    CalibrationState state;
    EXPECT_TRUE(load_calibration_files(folder.path(), state).empty());
    // Restoring from default.cal loads its set into the state; the save that follows must keep
    // calibration.cal's own reserved bytes.
    EXPECT_TRUE(load_default_calibration(folder / "default.cal", folder.path(), state).empty());
    ASSERT_FALSE(save_calibration(folder.path(), state));
    // Expected: the built-in coefficients with calibration.cal's 0x5A reserved fill, not
    // default.cal's 0xC3.
    EXPECT_EQ(test::read_file_bytes(folder / "calibration.cal"), file_of(default_calibration, 0x5A));
}

TEST(CalibrationFile, AnAttachedDeviceSetReplacesTheWorkingAndReferenceSetsButNotTheFile) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "calibration.cal", file_of(kDistinct));
    const CoefficientSet device{{0.08, -0.0004, 4e-6, -1.6e-8, 2.4e-11}, {0.07, -0.0002, 4e-7, 0, 0}};
    CalibrationState state;
    // The device set, passed as a third argument, wins over the file's kDistinct for both sets,
    // but the file's bytes stay as they were.
    EXPECT_TRUE(load_calibration(folder.path(), state, device).empty());
    EXPECT_EQ(working_set(state), device);
    EXPECT_EQ(reference_set(state), device);
    EXPECT_EQ(test::read_file_bytes(folder / "calibration.cal"), file_of(kDistinct));
}

// A folder, a FIFO (which would block the read for ever) or a link to /dev/zero (which would load an
// all-zero set) in the file's place: reported at once, and nothing changes.
TEST(CalibrationFile, AnUnreadableFileIsReportedAndChangesNothing) {
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        test::TempFolder folder;
        // Each NotAFile kind is tried in a fresh folder; SCOPED_TRACE names the kind in any
        // failure.
        test::put_not_a_file(folder / "calibration.cal", kind);
        CalibrationState state;
        set_working_set(state, kDistinct);
        const auto messages = load_calibration(folder.path(), state);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("calibration.cal"), std::string::npos);
        EXPECT_EQ(working_set(state), kDistinct);
        // The reference set is still value-initialised, so the failed load never reached it, while
        // the working set keeps kDistinct.
        EXPECT_EQ(reference_set(state), CoefficientSet{});
        // The non-file is left in place; nothing writes a regular file over it.
        EXPECT_FALSE(std::filesystem::is_regular_file(folder / "calibration.cal"));

        test::put_not_a_file(folder / "calvals.txt", kind);
        const auto calvals = read_calibration_textfile(folder.path(), state);
        ASSERT_TRUE(calvals.has_value());
        // The text file reader reports a folder with its own message and every other kind with one
        // shared message.
        EXPECT_EQ(*calvals, kind == test::NotAFile::folder ? "Is a directory" : "not a regular file");
    }
}

// At start-up default.cal is only checked for reading; the working and reference sets come from
// calibration.cal.
TEST(CalibrationFile, StartUpKeepsDefaultCalOutOfTheWorkingSet) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "calibration.cal", file_of(kDistinct));
    const CoefficientSet installed{{0.09, -0.0005, 4e-6, -1.7e-8, 2.5e-11}, {0.075, -0.00026, 4.5e-7, 0, 0}};
    test::write_file_bytes(folder / "default.cal", file_of(installed));
    CalibrationState state;
    EXPECT_TRUE(load_calibration_files(folder.path(), state).empty());
    EXPECT_EQ(working_set(state), kDistinct);
    EXPECT_EQ(reference_set(state), kDistinct);
}

TEST(CalibrationFile, StartUpWithAShortOrMissingDefaultCal) {
    test::TempFolder folder;
    // 40 bytes is a short default.cal; all three calls (short, absent, no path at all) return no
    // messages, and none of them creates calibration.cal.
    test::write_file_bytes(folder / "default.cal", Bytes(40, 1));
    EXPECT_TRUE(read_default_calibration(folder / "default.cal").empty());
    EXPECT_TRUE(read_default_calibration(folder / "absent.cal").empty());
    EXPECT_TRUE(read_default_calibration(std::nullopt).empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "calibration.cal"));
}

// Restore: default.cal into the working and reference sets; a short one gives the built-in set, which is also
// written to calibration.cal; a missing one gives the built-in set and writes nothing.
TEST(CalibrationFile, RestoreFromDefaultCal) {
    const CoefficientSet installed{{0.09, -0.0005, 4e-6, -1.7e-8, 2.5e-11}, {0.075, -0.00026, 4.5e-7, 0, 0}};
    // One row per default.cal state: the bytes to write (none for missing), the set expected
    // afterwards and whether calibration.cal should then exist.
    struct Case {
        const char* what;
        std::optional<Bytes> default_file;
        CoefficientSet expected;
        bool calibration_cal_written;
    } cases[] = {
        {"complete", file_of(installed), installed, false},
        {"short", Bytes(99, 7), default_calibration, true},
        {"missing", std::nullopt, default_calibration, false},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        if (c.default_file) test::write_file_bytes(folder / "default.cal", *c.default_file);
        CalibrationState state;
        // Starting from kDistinct shows that each case really replaces both sets.
        set_working_set(state, kDistinct);
        EXPECT_TRUE(load_default_calibration(folder / "default.cal", folder.path(), state).empty()) << c.what;
        EXPECT_EQ(working_set(state), c.expected) << c.what;
        EXPECT_EQ(reference_set(state), c.expected) << c.what;
        // Only the short case writes calibration.cal, and then as the built-in set with zero
        // reserved bytes.
        EXPECT_EQ(std::filesystem::exists(folder / "calibration.cal"), c.calibration_cal_written) << c.what;
        if (c.calibration_cal_written) {
            EXPECT_EQ(test::read_file_bytes(folder / "calibration.cal"), file_of(default_calibration))
                << c.what;
        }
        if (c.default_file) {
            // default.cal itself is never rewritten, even when it is short.
            EXPECT_EQ(test::read_file_bytes(folder / "default.cal"), *c.default_file) << c.what;
        }
    }
}

}  // namespace
}  // namespace spiro::calibration
