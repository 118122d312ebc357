#include "core/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(DataFolder, SpirometerHomeWinsAndIsCreatedPrivate) {
    test::TempFolder temp;
    const auto home = temp / "home" / "spiro";
    setenv("SPIROMETER_HOME", home.c_str(), 1);
    EXPECT_EQ(default_data_folder(), home);
    ASSERT_FALSE(ensure_private_folder(default_data_folder()).has_value());
    struct stat st {};
    ASSERT_EQ(stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    unsetenv("SPIROMETER_HOME");
}

// A relative folder named the tests folder twice over ("data/data/tests") once the settings placed it
// relative to the data folder.
TEST(DataFolder, ARelativeSpirometerHomeIsTakenFromTheStartingFolder) {
    test::TempFolder temp;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    setenv("SPIROMETER_HOME", "clinic/./data", 1);
    const std::filesystem::path folder = default_data_folder();
    std::filesystem::current_path(here);
    unsetenv("SPIROMETER_HOME");
    EXPECT_EQ(folder, std::filesystem::canonical(temp.path()) / "clinic" / "data");
}

TEST(DataFolder, FallsBackToXdgDataHome) {
    unsetenv("SPIROMETER_HOME");
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(default_data_folder(), std::filesystem::path("/tmp/xdg-data/spirometer"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/clinic", 1);
    EXPECT_EQ(default_data_folder(), std::filesystem::path("/home/clinic/.local/share/spirometer"));
}

// The XDG Base Directory rules: a relative XDG_DATA_HOME is invalid and must be ignored.
TEST(DataFolder, ARelativeXdgDataHomeIsIgnored) {
    unsetenv("SPIROMETER_HOME");
    setenv("HOME", "/home/clinic", 1);
    for (const char* relative : {"xdg-data", "./share", "../data"}) {
        setenv("XDG_DATA_HOME", relative, 1);
        EXPECT_EQ(default_data_folder(), std::filesystem::path("/home/clinic/.local/share/spirometer"))
            << relative;
    }
    unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, CreationFailureIsReportedNotThrown) {
    test::TempFolder temp;
    test::write_file_bytes(temp / "plainfile", {1});
    const auto error = ensure_private_folder(temp / "plainfile" / "sub");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("plainfile"), std::string::npos);
}

// The message gives the cause of the failed creation, not that of a later check (which said "No such file
// or directory" for a folder that could not be created on a read-only filesystem or without permission).
TEST(DataFolder, CreationFailureGivesItsOwnCause) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "locked");
    ::chmod((temp / "locked").c_str(), 0500);
    std::optional<std::string> error;
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        error = ensure_private_folder(temp / "locked" / "spirometer");
    }
    ::chmod((temp / "locked").c_str(), 0700);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Permission denied"), std::string::npos) << *error;
}

// Where the installed read-only files are found, by where the executable lies. Paths are made in a
// temporary folder: <temp>/usr/bin/spirometer with <temp>/usr/share/spirometer, a build folder
// <temp>/build with the source tree's data folder <temp>/src/data.
TEST(InstalledShareFolder, FollowsTheExecutableAndFallsBackToTheSourceOnlyInTheBuildFolder) {
    test::TempFolder temp;
    const std::filesystem::path root = std::filesystem::canonical(temp.path());
    std::filesystem::create_directories(root / "usr" / "share" / "spirometer");
    std::filesystem::create_directories(root / "opt" / "moved" / "share" / "spirometer");
    std::filesystem::create_directories(root / "build" / "inst" / "share" / "spirometer");
    std::filesystem::create_directories(root / "build" / "app");
    std::filesystem::create_directories(root / "src" / "data");
    const std::filesystem::path relative = "../share/spirometer";
    const auto build = root / "build";
    const auto source = root / "src" / "data";
    const struct {
        std::filesystem::path executable;
        std::filesystem::path expected;
    } cases[] = {
        // Installed: the share folder beside bin/, wherever the tree was put or moved.
        {root / "usr" / "bin" / "spirometer", root / "usr" / "share" / "spirometer"},
        {root / "opt" / "moved" / "bin" / "spirotool", root / "opt" / "moved" / "share" / "spirometer"},
        // Run from the build folder, which has no share folder: the source tree's data.
        {build / "app" / "spirometer", source},
        {build / "tests" / "test_core", source},
        // Installed inside the build folder: the installed share folder still wins.
        {build / "inst" / "bin" / "spirometer", build / "inst" / "share" / "spirometer"},
        // Neither installed nor in the build folder (a copied binary): never the source tree; the share
        // folder beside it, where nothing is found.
        {root / "elsewhere" / "bin" / "spirometer", root / "elsewhere" / "share" / "spirometer"},
        // A folder whose name only starts like the build folder's is not inside it.
        {root / "build-other" / "app" / "spirometer", root / "build-other" / "share" / "spirometer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(share_folder_for_executable(c.executable, relative, build, source), c.expected)
            << c.executable;
    }
    // The build folder named with a trailing separator, as a configured path may be.
    EXPECT_EQ(
        share_folder_for_executable(build / "app" / "spirometer", relative, build.string() + "/", source),
        source);
}

// A test program runs from the build folder, so the installed files are the source tree's.
TEST(InstalledShareFolder, TestProgramsReadTheSourceTreeData) {
    EXPECT_TRUE(std::filesystem::is_regular_file(installed_share_folder() / "candles.loc"))
        << installed_share_folder();
    test::TempFolder empty_data_folder;
    const auto found = find_installed_file(empty_data_folder.path(), "pictures/about_banner.svg");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, installed_share_folder() / "pictures" / "about_banner.svg");
}

}  // namespace
}  // namespace spiro::core
