// The database backup into a temporary tree: groups, modes, only-new copies and reported failures.
#include "core/database_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <string>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

void write_text(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    test::write_file_bytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string read_text(const std::filesystem::path& file) {
    const auto bytes = test::read_file_bytes(file);
    return std::string(bytes.begin(), bytes.end());
}

unsigned backup_mode_of(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class DatabaseBackup : public ::testing::Test {
  protected:
    DatabaseBackup() {
        sources.data_folder = root / "data";
        sources.tests_folder = root / "elsewhere" / "tests";
        sources.reports_folder = root / "data" / "reports";
        sources.calibrations_folder = root / "data" / "calibrations";
        write_text(sources.data_folder / "settings.spi", "settings");
        write_text(sources.data_folder / "Company.lst", "companies");
        write_text(sources.data_folder / "calibration.cal", "cal");
        write_text(sources.data_folder / "old.set", "set");
        write_text(sources.data_folder / "SAVED HERE.SPI", "consultation in the data folder");
        write_text(sources.data_folder / "service.conf", "access=secret");
        write_text(sources.tests_folder / "Doe_John_1.spi", "john v1");
        write_text(sources.tests_folder / "Roe_Ann_1.Spi", "ann");
        write_text(sources.tests_folder / "index.idx", "index");
        write_text(sources.reports_folder / "page1.emf", "emf");
        write_text(sources.reports_folder / "page1.JPG", "jpg");
        write_text(sources.reports_folder / "old.wmf", "wmf");
        write_text(sources.reports_folder / "preview.bxq", "bxq");
        write_text(sources.reports_folder / "notes.txt", "notes");
        std::filesystem::create_directories(sources.reports_folder / "folder.emf");  // a folder, not a file
        write_text(sources.calibrations_folder / "run1.raw", "raw");
    }

    test::TempFolder temp;
    std::filesystem::path root = temp.path();
    std::filesystem::path backup = root / "backup";
    BackupSources sources;
};

TEST_F(DatabaseBackup, EachKindLandsInItsFolderPrivately) {
    std::filesystem::create_directories(backup);
    int pumps = 0;
    const BackupResult result = backup_database(backup, sources, [&] { ++pumps; });
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.copied, 12);
    EXPECT_GE(pumps, 12);

    const std::pair<const char*, const char*> expected[] = {
        {"tests/Doe_John_1.spi", "john v1"},
        {"tests/Roe_Ann_1.Spi", "ann"},
        {"reports/page1.emf", "emf"},
        {"reports/page1.JPG", "jpg"},
        {"reports/old.wmf", "wmf"},
        {"reports/preview.bxq", "bxq"},
        {"settings/settings.spi", "settings"},
        {"settings/Company.lst", "companies"},
        {"settings/calibration.cal", "cal"},
        {"settings/old.set", "set"},
        {"settings/SAVED HERE.SPI", "consultation in the data folder"},
        {"calibrations/run1.raw", "raw"},
    };
    for (const auto& [name, content] : expected) {
        EXPECT_EQ(read_text(backup / name), content) << name;
        EXPECT_EQ(backup_mode_of(backup / name), 0600u) << name;
    }
    for (const char* folder : {"tests", "reports", "settings", "calibrations"}) {
        EXPECT_EQ(backup_mode_of(backup / folder), 0700u) << folder;
    }
    for (const char* absent :
         {"settings/service.conf", "tests/index.idx", "reports/notes.txt", "reports/folder.emf"}) {
        EXPECT_FALSE(std::filesystem::exists(backup / absent)) << absent;
    }
}

// A consultation that changed since (here it grew, as one does with each new test) keeps its older copy.
TEST_F(DatabaseBackup, ASecondBackupAddsOnlyNewFilesAndKeepsOlderCopies) {
    backup_database(backup, sources);
    write_text(sources.tests_folder / "Doe_John_1.spi", "john v2 with a second test");
    write_text(sources.data_folder / "settings.spi", "set");  // shorter now
    write_text(sources.tests_folder / "Doe_John_2.spi", "john second");
    const BackupResult second = backup_database(backup, sources);
    EXPECT_EQ(second.copied, 1);
    EXPECT_EQ(second.already_there, 12);
    EXPECT_TRUE(second.failures.empty());
    EXPECT_EQ(read_text(backup / "tests/Doe_John_1.spi"), "john v1");
    EXPECT_EQ(read_text(backup / "settings/settings.spi"), "settings");
    EXPECT_EQ(read_text(backup / "tests/Doe_John_2.spi"), "john second");
}

// A second backup into the same folder names the copies it kept that differ from their files now: one of the
// same size with another byte, and one longer than its file; copies equal to their files are not named.
TEST_F(DatabaseBackup, TheKeptCopiesThatDifferFromTheirFilesAreNamed) {
    backup_database(backup, sources);
    write_text(sources.tests_folder / "Roe_Ann_1.Spi", "ann");       // as it was
    write_text(sources.tests_folder / "Doe_John_1.spi", "john v2");  // "john v1": 7 bytes, the last other
    write_text(sources.data_folder / "settings.spi", "set");         // 8 bytes in the copy, 3 now
    const BackupResult second = backup_database(backup, sources);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(second.already_there, 12);
    EXPECT_TRUE(second.failures.empty());
    EXPECT_EQ(second.kept_differing,
              (std::vector<std::string>{"tests/Doe_John_1.spi", "settings/settings.spi"}));
    EXPECT_EQ(read_text(backup / "tests/Doe_John_1.spi"), "john v1");
}

// The folders a backup creates are flushed into their parent, as the copies are into theirs: a backup folder
// that may be written and searched but not opened for reading (for any user), so that its entries cannot be
// flushed, is named once and the copies are made. A second backup creates no folder and copies nothing, so
// it has nothing to flush and nothing to say.
TEST_F(DatabaseBackup, TheFoldersItCreatesAreFlushedIntoTheirParent) {
    std::filesystem::create_directories(backup);
    ::chmod(backup.c_str(), 0300);
    BackupResult first, second;
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        first = backup_database(backup, sources);
        second = backup_database(backup, sources);
    }
    ::chmod(backup.c_str(), 0700);
    EXPECT_TRUE(first.failures.empty());
    EXPECT_EQ(first.copied, 12);
    EXPECT_EQ(first.unflushed, std::vector<std::string>{backup.string() + ": Permission denied"});
    EXPECT_EQ(read_text(backup / "tests/Doe_John_1.spi"), "john v1");
    EXPECT_EQ(second.copied, 0);
    EXPECT_TRUE(second.unflushed.empty());
    EXPECT_TRUE(second.failures.empty());
}

// The copies are in place when their folder cannot be flushed afterwards (a folder that may be written and
// searched but not opened for reading, for any user): the backup says so for that folder, once.
TEST_F(DatabaseBackup, AFolderThatCannotBeFlushedIsReportedAndItsCopiesStay) {
    std::filesystem::create_directories(backup / "settings");
    ::chmod((backup / "settings").c_str(), 0300);
    BackupResult result;
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        result = backup_database(backup, sources);
    }
    ::chmod((backup / "settings").c_str(), 0700);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.copied, 12);
    ASSERT_EQ(result.unflushed.size(), 1u);
    EXPECT_NE(result.unflushed[0].find("settings: "), std::string::npos) << result.unflushed[0];
    EXPECT_EQ(read_text(backup / "settings/settings.spi"), "settings");
    EXPECT_EQ(read_text(backup / "settings/Company.lst"), "companies");
}

TEST_F(DatabaseBackup, FailuresAreListedAndTheRestIsCopied) {
    std::filesystem::create_directories(backup);
    write_text(backup / "reports", "a file where the reports folder should be");
    const BackupResult result = backup_database(backup, sources);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find("reports"), std::string::npos);
    EXPECT_EQ(read_text(backup / "tests/Roe_Ann_1.Spi"), "ann");
    EXPECT_EQ(read_text(backup / "calibrations/run1.raw"), "raw");
}

TEST_F(DatabaseBackup, AnUnreadableSourceIsListed) {
    ::chmod((sources.tests_folder / "Roe_Ann_1.Spi").c_str(), 0);
    const test::TempFolder other;
    const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
    ASSERT_TRUE(as_any_user.active());
    const BackupResult unreadable = backup_database(other.path(), sources);
    bool named = false;
    for (const auto& line : unreadable.failures) named |= line.find("Roe_Ann_1.Spi") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_FALSE(std::filesystem::exists(other.path() / "tests/Roe_Ann_1.Spi"));
}

TEST(BackupPattern, MatchesTheExtensionWithoutRegardToCase) {
    EXPECT_TRUE(backup_name_matches("a.spi", "*.spi"));
    EXPECT_TRUE(backup_name_matches("A.SPI", "*.spi"));
    EXPECT_TRUE(backup_name_matches(".spi", "*.spi"));
    EXPECT_FALSE(backup_name_matches("a.spix", "*.spi"));
    EXPECT_FALSE(backup_name_matches("aspi", "*.spi"));
    EXPECT_FALSE(backup_name_matches("service.conf", "*.spi"));
}

}  // namespace
}  // namespace spiro::core

namespace spiro::core {
namespace {

class StoppedBackup : public DatabaseBackup {};

// A copy of another size than its file (a shorter older version, or an empty file) is never replaced: the
// backup only adds files.
TEST_F(StoppedBackup, ACopyOfAnotherSizeThanItsFileIsKeptAsItIs) {
    write_text(backup / "tests" / "Doe_John_1.spi", "jo");
    write_text(backup / "tests" / "Roe_Ann_1.Spi", "");
    ::chmod((backup / "tests" / "Doe_John_1.spi").c_str(), 0640);
    const BackupResult result = backup_database(backup, sources);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.copied, 10);
    EXPECT_EQ(result.already_there, 2);
    EXPECT_EQ(read_text(backup / "tests/Doe_John_1.spi"), "jo");
    EXPECT_EQ(read_text(backup / "tests/Roe_Ann_1.Spi"), "");
    EXPECT_EQ(backup_mode_of(backup / "tests/Doe_John_1.spi"), 0640u);
}

// Runs a backup in a child process killed once the first copy's bytes are written, before they are flushed
// and named. Returns whether the child died there.
bool killed_backup(const std::filesystem::path& backup, const BackupSources& sources) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        backup_database(backup, sources, {}, [] { ::raise(SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(StoppedBackup, ABackupKilledDuringACopyLeavesNoCutCopyAndTheNextOneCopiesEverything) {
    ASSERT_TRUE(killed_backup(backup, sources));
    // Nothing under a consultation's name: the copy was never named.
    EXPECT_FALSE(std::filesystem::exists(backup / "tests/Doe_John_1.spi"));
    const BackupResult next = backup_database(backup, sources);
    EXPECT_TRUE(next.failures.empty());
    EXPECT_EQ(next.copied, 12);
    EXPECT_EQ(read_text(backup / "tests/Doe_John_1.spi"), "john v1");
}

}  // namespace
}  // namespace spiro::core
