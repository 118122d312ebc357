// The atomic writer's temporary files left over by killed writes: removed once older than ten minutes, never
// younger ones (another workstation may be writing them), never other names or entries that are not files.
#include "core/stale_temporaries.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "core/atomic_file.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

namespace fs = std::filesystem;

// Sets the file's (or link's own) modification time `ago` before now.
void age(const fs::path& file, std::chrono::seconds ago) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= ago.count();
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(StaleTemporaries, OnlyTheWritersTemporariesOlderThanTenMinutesGo) {
    using namespace std::chrono_literals;
    test::TempFolder folder;
    struct Entry {
        const char* name;
        std::chrono::seconds ago;
        bool removed;
    };
    const Entry entries[] = {
        {".writing.Ab12Cd", 11min, true},      // left over by a killed write
        {".writing.zzzzzz", 24h, true},
        {".writing.Q9q9Q9", 9min, false},      // another workstation may still be writing it
        {".writing.young1", 0s, false},
        {".writing.Ab12C", 1h, false},         // not a name the writer makes
        {".writing.Ab12Cde", 1h, false},
        {"x.writing.Ab12Cd", 1h, false},
        {"Doe, Jane.spi", 1h, false},
    };
    for (const Entry& e : entries) {
        test::write_file_bytes(folder / e.name, {1, 2, 3});
        age(folder / e.name, e.ago);
    }
    // Entries of a temporary's name that are not files: a folder and a link (to an old file) stay.
    fs::create_directory(folder / ".writing.folder");
    age(folder / ".writing.folder", 1h);
    test::write_file_bytes(folder / "target", {4});
    fs::create_symlink(folder / "target", folder / ".writing.link01");
    age(folder / ".writing.link01", 1h);
    age(folder / "target", 1h);

    const StaleTemporaries result = remove_stale_temporaries(folder.path());
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.removed.size(), 2u);
    for (const Entry& e : entries) EXPECT_EQ(!fs::exists(folder / e.name), e.removed) << e.name;
    EXPECT_TRUE(fs::is_directory(folder / ".writing.folder"));
    EXPECT_TRUE(fs::is_symlink(folder / ".writing.link01"));
    EXPECT_TRUE(fs::exists(folder / "target"));

    // A missing folder gives nothing.
    EXPECT_TRUE(remove_stale_temporaries(folder / "missing").removed.empty());
}

TEST(StaleTemporaries, TheWritersOwnTemporaryNamesAreRecognised) {
    // A write that fails after its temporary file exists leaves nothing: the names it would leave are these.
    EXPECT_TRUE(is_writer_temporary_name(".writing.XXXXXX"));
    EXPECT_FALSE(is_writer_temporary_name(".writing."));
    EXPECT_FALSE(is_writer_temporary_name("writing.XXXXXX"));
}

}  // namespace
}  // namespace spiro::core
