#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(AtomicFile, WritesANewPrivateFileAndReplacesAnOldOne) {
    test::TempFolder temp;
    const auto file = temp / "settings.spi";
    ASSERT_FALSE(write_file_atomically(file, {1, 2, 3}).has_value());
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_FALSE(write_file_atomically(file, {9}).has_value());
    EXPECT_EQ(read_whole_file(file), std::vector<std::uint8_t>{9});
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, AnOrdinaryNewFileTakesTheUmaskSoOthersMayReadIt) {
    test::TempFolder temp;
    const mode_t old_mask = ::umask(027);
    const auto file = temp / "result.txt";
    const auto written = write_file_atomically(file, {1}, NewFileMode::ordinary);
    ::umask(old_mask);
    ASSERT_FALSE(written.has_value());
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // 0666 less 027
}

// The new version cannot be written whole (the file-size limit stops it half-way, for any user): the error
// names the file, the old version stays and no temporary file is left.
TEST(AtomicFile, AFailedWriteReportsAndKeepsTheOldFile) {
    test::TempFolder temp;
    const auto file = temp / "a.spi";
    ASSERT_FALSE(write_file_atomically(file, {1}).has_value());
    std::optional<std::string> error;
    {
        test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        error = write_file_atomically(file, std::vector<std::uint8_t>(5000, 2));
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("a.spi"), std::string::npos);
    EXPECT_EQ(read_whole_file(file), std::vector<std::uint8_t>{1});
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// A derived file (the index) is replaced without a flush: the new bytes still take the old file's
// permissions, and a write that fails keeps the old file whole.
TEST(AtomicFile, ADerivedFileKeepsItsPermissionsAndAFailedWriteKeepsTheOldOne) {
    test::TempFolder temp;
    const auto file = temp / "index.idx";
    ASSERT_FALSE(write_derived_file_atomically(file, {1}).has_value());
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_FALSE(write_derived_file_atomically(file, {7, 8}).has_value());
    EXPECT_EQ(read_whole_file(file), (std::vector<std::uint8_t>{7, 8}));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::optional<std::string> error;
    {
        test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        error = write_derived_file_atomically(file, std::vector<std::uint8_t>(5000, 2));
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(read_whole_file(file), (std::vector<std::uint8_t>{7, 8}));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// Messages are texts of the program (Windows-1252): a folder "Praxis Köln" on disk (UTF-8) is named as
// written, not as "Praxis KÃ¶ln".
TEST(AtomicFile, AnAccentedPathIsNamedAsWrittenInTheMessage) {
    test::TempFolder temp;
    const auto file = temp / "Praxis K\xC3\xB6ln" / "M\xC3\xBCller.spi";  // the folder is missing
    const auto error = write_file_atomically(file, {1});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Praxis K\xF6ln/M\xFCller.spi: "), std::string::npos) << *error;
    const auto renamed = rename_no_replace(temp / "missing", file);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_NE(renamed->find("Praxis K\xF6ln/M\xFCller.spi"), std::string::npos) << *renamed;
}

unsigned mode_of(const std::filesystem::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

// A file the program owns in its data folder is written 0600 whatever mode the old one had (a settings file
// of mode 000 would otherwise be written unreadable again); other files keep the old file's mode.
TEST(AtomicFile, OnlyAnOwnerOnlyAlwaysFileLeavesTheOldModeBehind) {
    struct Case {
        NewFileMode mode;
        unsigned old_mode;
        unsigned new_mode;
    };
    const Case cases[] = {
        {NewFileMode::owner_only_always, 0000, 0600}, {NewFileMode::owner_only_always, 0644, 0600},
        {NewFileMode::owner_only_always, 0400, 0600}, {NewFileMode::owner_only, 0640, 0640},
        {NewFileMode::ordinary, 0640, 0640},
    };
    for (const Case& c : cases) {
        test::TempFolder temp;
        const auto file = temp / "settings.spi";
        test::write_file_bytes(file, {1});
        ASSERT_EQ(::chmod(file.c_str(), c.old_mode), 0);
        ASSERT_FALSE(write_file_atomically(file, {2}, c.mode).has_value());
        EXPECT_EQ(mode_of(file), c.new_mode) << std::oct << c.old_mode;
        ::chmod(file.c_str(), 0600);
        EXPECT_EQ(read_whole_file(file), std::vector<std::uint8_t>{2});
    }
}

// The new file is in place when its folder cannot be flushed after the rename (a folder that may be written
// and searched but not opened for reading, for any user): that is its own outcome, and the text says the file
// was written, so that nobody saves it a second time.
TEST(AtomicFile, AFolderThatCannotBeFlushedLeavesTheFileWrittenAndSaysSo) {
    test::TempFolder temp;
    const auto file = temp / "tests" / "Doe_John_1.spi";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0300), 0);
    PublishResult published;
    std::optional<std::string> error;
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        published =
            publish_file(file, {1, 2}, NewFileMode::owner_only, PublishRule{Publish::no_replace, {}, {}});
        error = write_file_atomically(file, {3});
    }
    ::chmod(file.parent_path().c_str(), 0700);
    EXPECT_EQ(published.outcome, PublishOutcome::published_unflushed);
    EXPECT_TRUE(published.in_place());
    EXPECT_FALSE(published.ok());
    EXPECT_TRUE(published.published.known());
    EXPECT_NE(
        published.error.find("Doe_John_1.spi was written, but its folder could not be flushed to disk ("),
        std::string::npos)
        << published.error;
    EXPECT_NE(published.error.find("The file is saved"), std::string::npos) << published.error;
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Doe_John_1.spi was written"), std::string::npos) << *error;
    EXPECT_EQ(read_whole_file(file), std::vector<std::uint8_t>{3});
}

TEST(AtomicFile, RenameNoReplaceRefusesAnExistingTarget) {
    test::TempFolder temp;
    test::write_file_bytes(temp / "a", {1});
    test::write_file_bytes(temp / "b", {2});
    EXPECT_TRUE(rename_no_replace(temp / "a", temp / "b").has_value());
    EXPECT_EQ(read_whole_file(temp / "b"), std::vector<std::uint8_t>{2});
    EXPECT_FALSE(rename_no_replace(temp / "a", temp / "c").has_value());
    EXPECT_EQ(read_whole_file(temp / "c"), std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace spiro::core
