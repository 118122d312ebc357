#include "core/path_inside_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(PathInsideFolder, OnlyEntriesStrictlyInsideTheFolderPass) {
    test::TempFolder temp;
    const auto tests = temp / "tests";
    std::filesystem::create_directories(tests / "sub");
    std::filesystem::create_directories(temp / "tests2");
    std::filesystem::create_directory_symlink(temp.path(), tests / "out");

    struct Case {
        std::filesystem::path file;
        bool inside;
    };
    const Case cases[] = {
        {tests / "a.spi", true},
        {tests / "sub" / "a.spi", true},
        {tests / "sub" / ".." / "a.spi", true},
        {tests / "new_folder" / "a.spi", true},  // not there yet, but inside
        {tests / ".." / "a.spi", false},
        {temp / "tests2" / "a.spi", false},  // a name that merely starts like the folder
        {tests / "out" / "a.spi", false},    // a link that leads out of the folder
        {tests / "..", false},
        {tests / ".", false},
        {tests, false},
        {tests / "", false},
        {std::filesystem::path("/etc/passwd"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(lies_inside_folder(tests, c.file), c.inside) << c.file;
    // A folder given with a trailing separator is the same folder.
    EXPECT_TRUE(lies_inside_folder(tests.string() + "/", tests / "a.spi"));

    // The folder resolved once judges every case alike, whether a file's parent is the folder as given or
    // a parent it resolves on its own.
    const FolderBounds bounds(tests);
    for (const Case& c : cases) EXPECT_EQ(bounds.holds(c.file), c.inside) << c.file;
    EXPECT_TRUE(FolderBounds(tests.string() + "/").holds(tests / "a.spi"));
}

TEST(PathInsideFolder, AFolderReachedThroughALinkHoldsTheFilesNamedInIt) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "tests");
    std::filesystem::create_directory_symlink(temp / "tests", temp / "link");
    const FolderBounds through_link(temp / "link");
    EXPECT_TRUE(through_link.holds(temp / "link" / "a.spi"));
    EXPECT_TRUE(through_link.holds(temp / "tests" / "a.spi"));  // the same folder under its own name
    EXPECT_FALSE(through_link.holds(temp / "a.spi"));
    EXPECT_FALSE(through_link.holds(temp / "link" / ".." / "a.spi"));
    EXPECT_FALSE(FolderBounds("").holds(temp / "a.spi"));
}

TEST(PathInsideFolder, AFileThatIsALinkIsJudgedByWhereTheLinkLies) {
    test::TempFolder temp;
    const auto tests = temp / "tests";
    std::filesystem::create_directory(tests);
    std::filesystem::create_symlink("/etc/hostname", tests / "link.spi");
    EXPECT_TRUE(lies_inside_folder(tests, tests / "link.spi"));
}

}  // namespace
}  // namespace spiro::core
