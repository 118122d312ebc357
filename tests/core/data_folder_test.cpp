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

}  // namespace
}  // namespace spiro::core
