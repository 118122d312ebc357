#include "core/file_exists.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(FileExists, OnlyANamedReadableFileCounts) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "Medication.lst", {});
    EXPECT_TRUE(file_exists(folder / "Medication.lst"));
    EXPECT_FALSE(file_exists(folder / "medication.lst"));  // names are compared byte for byte
    EXPECT_FALSE(file_exists(folder / "Company.lst"));
    EXPECT_FALSE(file_exists(folder.path()));  // a folder is not a file
    EXPECT_FALSE(file_exists(""));
}

}  // namespace
}  // namespace spiro::core
