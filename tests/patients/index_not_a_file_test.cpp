// The index upkeep given a FIFO, a folder or /dev/zero where a consultation or the index lies: it answers at
// once, and a listed name that is not a consultation file keeps its place with blank fields.
#include <gtest/gtest.h>

#include "patients/consultation_index.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

TEST(IndexNotAFile, ListedEntriesAndTheIndexAnswerAtOnce) {
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        test::TempFolder folder;
        const auto listed = folder / "Smith_Anna.spi";
        test::put_not_a_file(listed, kind);
        std::vector<std::uint8_t> record;
        const auto problem = record_for_file({"Smith_Anna.spi", listed}, record);
        if (kind == test::NotAFile::folder) {
            EXPECT_TRUE(problem.has_value());
        } else {
            EXPECT_FALSE(problem.has_value()) << *problem;
            EXPECT_FALSE(record.empty());
        }

        test::put_not_a_file(folder / "index.idx", kind);
        const IndexFileBytes index = read_index_file(folder / "index.idx");
        EXPECT_FALSE(index.error.empty());
        EXPECT_TRUE(index.bytes.empty());
    }
}

}  // namespace
}  // namespace spiro::patients
