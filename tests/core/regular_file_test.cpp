// Readers of outside files given something that is not a regular file: each answers at once with a clear
// error instead of hanging on a FIFO or reading /dev/zero for ever. The same holds for the superuser.
#include "core/regular_file.h"

#include <gtest/gtest.h>

#include "consultation_fixture.h"
#include "core/consultation_file.h"
#include "core/consultation_reader.h"
#include "core/settings_file.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

using test::NotAFile;

TEST(RegularFile, OpensRegularFilesOnlyAndSaysWhatItFound) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "file", {1, 2, 3});
    const RegularFileBytes whole = read_regular_file(folder / "file", 100);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(read_regular_file(folder / "file", 2).bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(read_regular_file(folder / "file", 2).file_size, 3u);
    // A large file is read whole, or cut at max_bytes, byte for byte: 300,001 bytes are two 128 KiB reads
    // (262,144 bytes) and 37,857 more.
    std::vector<std::uint8_t> large(300001);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i % 251);
    test::write_file_bytes(folder / "large", large);
    EXPECT_EQ(read_regular_file(folder / "large", 400000).bytes, large);
    EXPECT_EQ(read_regular_file(folder / "large", 200000).bytes,
              std::vector<std::uint8_t>(large.begin(), large.begin() + 200000));

    EXPECT_EQ(read_regular_file(folder / "none", 10).status, RegularFile::Status::missing);
    EXPECT_EQ(read_regular_file(folder / "file" / "below", 10).status, RegularFile::Status::missing);

    const struct {
        NotAFile kind;
        const char* reason;
    } cases[] = {{NotAFile::fifo, "not a regular file"},
                 {NotAFile::folder, "Is a directory"},
                 {NotAFile::endless, "not a regular file"}};
    for (const auto& c : cases) {
        const auto path = folder / ("entry" + std::to_string(static_cast<int>(c.kind)));
        test::put_not_a_file(path, c.kind);
        const RegularFileBytes read = read_regular_file(path, 100);
        EXPECT_EQ(read.status, RegularFile::Status::failed) << describe(c.kind);
        EXPECT_EQ(read.reason, c.reason) << describe(c.kind);
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(RegularFile, AFileNamedInAnOpenFolderIsOpenedRelativeToItAndJudgedAlike) {
    test::TempFolder temp;
    const auto tests = temp / "tests";
    std::filesystem::create_directories(tests / "sub");
    test::write_file_bytes(tests / "file", {1, 2, 3});
    test::write_file_bytes(tests / "sub" / "deeper", {4});
    const OpenFolder open_folder(tests);

    // Only the folder's path, one separator and one name are named in it.
    EXPECT_STREQ(open_folder.name_of(tests / "file"), "file");
    EXPECT_STREQ(OpenFolder(tests.string() + "/").name_of(tests / "file"), "file");
    for (const auto& elsewhere :
         {tests / "sub" / "deeper", tests, std::filesystem::path(tests.string() + "2/file"), temp / "file",
          std::filesystem::path("file")}) {
        EXPECT_EQ(open_folder.name_of(elsewhere), nullptr) << elsewhere;
    }
    EXPECT_EQ(OpenFolder(temp / "none").name_of(temp / "none" / "file"), nullptr);

    // Every kind of entry gives what an open by the whole path gives.
    std::vector<std::filesystem::path> entries = {tests / "file", tests / "none", tests / "file" / "below",
                                                  tests / "sub" / "deeper"};
    for (const NotAFile kind : test::kNotAFile) {
        entries.push_back(tests / ("entry" + std::to_string(static_cast<int>(kind))));
        test::put_not_a_file(entries.back(), kind);
    }
    for (const auto& entry : entries) {
        RegularFile by_path(entry);
        RegularFile relative(open_folder, entry);
        EXPECT_EQ(relative.status(), by_path.status()) << entry;
        EXPECT_EQ(relative.reason(), by_path.reason()) << entry;
        EXPECT_EQ(relative.size(), by_path.size()) << entry;
    }
    RegularFile file(open_folder, tests / "file");
    std::uint8_t bytes[4] = {};
    std::size_t got = 0;
    ASSERT_TRUE(file.read(bytes, sizeof bytes, got));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(bytes[2], 3);

    // The folder held open is the one opened, even once its path names nothing.
    std::filesystem::rename(tests, temp / "moved");
    EXPECT_TRUE(RegularFile(open_folder, tests / "file").is_open());
    EXPECT_EQ(RegularFile(tests / "file").status(), RegularFile::Status::missing);
}

// Causes the short texts did not name ("I/O error 40") are given in the system's words.
TEST(RegularFile, ALinkLoopIsNamedAsSuch) {
    test::TempFolder folder;
    std::filesystem::create_symlink(folder / "loop", folder / "loop");
    ses session;
    StoreState store;
    const ConsultationReadResult read = read_consultation_file(folder / "loop", session, store, {});
    EXPECT_NE(read.message.find("Too many levels of symbolic links"), std::string::npos) << read.message;
}

TEST(RegularFile, ConsultationAndSettingsReadersRefuseWhatIsNotAFile) {
    for (const NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(describe(kind));
        test::TempFolder folder;
        const auto spi = folder / "Smith_Anna.spi";
        test::put_not_a_file(spi, kind);

        const ConsultationCheck check = check_consultation_file(spi);
        EXPECT_FALSE(check.valid);
        EXPECT_NE(check.problem.find(spi.string()), std::string::npos) << check.problem;

        ses session = test::known_session();
        StoreState store;
        const ConsultationReadResult read = read_consultation_file(spi, session, store, {});
        EXPECT_EQ(read.outcome, ConsultationReadOutcome::refused);
        EXPECT_NE(read.message.find(spi.string()), std::string::npos) << read.message;
        EXPECT_EQ(session.test_count, 0);

        const auto settings = folder / "settings.spi";
        test::put_not_a_file(settings, kind);
        const SettingsFileBytes bytes = read_settings_file(settings);
        EXPECT_EQ(bytes.status, SettingsFileBytes::Status::failed);
        EXPECT_NE(bytes.error.find("not a regular file"), std::string::npos) << bytes.error;
    }
}

// The longest name a folder can hold (255 bytes) is written beside a temporary of the writer's own and read
// back.
TEST(RegularFile, AConsultationWithA255ByteNameSavesAndReadsBack) {
    test::TempFolder folder;
    std::string name(251, 'n');
    name += ".spi";  // appended, not `+`: g++ 12 warns wrongly on a temporary's `+` here
    const auto file = folder / name;
    ses session = test::known_session();
    test::add_test(session, 40, 100);
    StoreState store;
    ASSERT_EQ(write_consultation_file(folder.path(), file, session, store, test::known_inputs()),
              std::nullopt);
    ses read_back;
    StoreState read_store;
    const ConsultationReadResult read = read_consultation_file(file, read_back, read_store, {});
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read_back.last_name, session.last_name);
    EXPECT_EQ(read_back.test(1).samples, session.test(1).samples);
}

}  // namespace
}  // namespace spiro::core
