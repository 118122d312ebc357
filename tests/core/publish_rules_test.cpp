// What the rename that publishes a record file may replace, and that the folder is flushed after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "support/temp_folder.h"

namespace {
// The folders this process flushed (fsync of a folder's descriptor), in order.
std::vector<std::string>& flushed_folders() {
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

// Every fsync of this test program comes here first (the logic is linked into it statically), is noted when
// its descriptor is a folder, and is then done.
extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char path[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(link.c_str(), path, sizeof path - 1) > 0) flushed_folders().push_back(path);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace spiro::core {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& folder) { return test::sorted_file_names(folder); }

TEST(PublishRules, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
    test::TempFolder temp;
    const fs::path file = temp / "new.spi";
    PublishRule rule{Publish::no_replace, {}, [&] { test::write_file_bytes(file, {7, 7}); }};
    const PublishResult result = publish_file(file, {1, 2, 3}, NewFileMode::owner_only, rule);
    EXPECT_EQ(result.outcome, PublishOutcome::name_taken);
    EXPECT_EQ(test::read_file_bytes(file), (std::vector<unsigned char>{7, 7}));
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"new.spi"});  // no temporary left

    // A free name is published, and the result names the new file.
    const fs::path other = temp / "other.spi";
    const PublishResult published =
        publish_file(other, {1, 2, 3}, NewFileMode::owner_only, {Publish::no_replace, {}, {}});
    ASSERT_TRUE(published.ok()) << published.error;
    EXPECT_EQ(identity_of(other), published.published);
}

TEST(PublishRules, AKnownFileIsReplacedOnlyWhileTheNameStillHoldsIt) {
    test::TempFolder temp;
    const fs::path file = temp / "c.spi";
    test::write_file_bytes(file, {1});
    const FileIdentity read = *identity_of(file);

    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        PublishOutcome outcome;
        std::vector<unsigned char> left;
    };
    const Case cases[] = {
        {"nothing happened", [] {}, PublishOutcome::published, {2}},
        {"another workstation replaced it",
         [&] {
             ASSERT_FALSE(write_file_atomically(file, {9, 9}));
         },
         PublishOutcome::file_changed,
         {9, 9}},
        {"it was removed", [&] { fs::remove(file); }, PublishOutcome::published, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file_bytes(file, {1});
        const FileIdentity expected = *identity_of(file);
        const PublishResult result =
            publish_file(file, {2}, NewFileMode::owner_only, {Publish::replace_known, expected, c.meanwhile});
        EXPECT_EQ(result.outcome, c.outcome) << result.error;
        EXPECT_EQ(test::read_file_bytes(file), c.left);
        EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"c.spi"});
    }
    // A file never read (no identity) replaces nothing.
    EXPECT_EQ(publish_file(file, {3}, NewFileMode::owner_only, {Publish::replace_known, {}, {}}).outcome,
              PublishOutcome::file_changed);
    (void)read;
}

TEST(PublishRules, TheFolderIsFlushedAfterEachPublishingRename) {
    test::TempFolder temp;
    const std::string folder = fs::canonical(temp.path()).string();
    const auto flushes = [&] {
        return std::count(flushed_folders().begin(), flushed_folders().end(), folder);
    };

    auto before = flushes();
    ASSERT_FALSE(write_file_atomically(temp / "settings.spi", {1}));  // settings, index, calibration
    EXPECT_EQ(flushes(), before + 1);

    before = flushes();
    ses session;
    session.sample_rate = 335;
    StoreState store;
    const fs::path consultation = temp / "Doe, Jane.spi";
    ASSERT_TRUE(publish_consultation_file(temp.path(), consultation, session, store,
                                          ConsultationWriteInputs{}, {}, {Publish::no_replace, {}, {}})
                    .ok());
    EXPECT_EQ(flushes(), before + 1);
    EXPECT_EQ(store.consultation_on_disk.path, consultation);
    EXPECT_EQ(store.consultation_on_disk.identity, *identity_of(consultation));

    // A file derived from others is not worth the wait.
    before = flushes();
    ASSERT_FALSE(write_derived_file_atomically(temp / "index.idx", {1}));
    EXPECT_EQ(flushes(), before);
}

}  // namespace
}  // namespace spiro::core
