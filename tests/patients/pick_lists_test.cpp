// The pick lists: adding and removing entries as the patient window's buttons do, and the list files read
// and written whole.
#include "patients/pick_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PickLists, AddTakesOnlyTextThatIsNotThereExactly) {
    struct Case {
        const char* name;
        Entries entries;
        std::string typed;
        bool sorted;
        bool added;
        Entries after;
    };
    const Case cases[] = {
        {"existing entry", {"Acme", "Beta"}, "Acme", true, false, {"Acme", "Beta"}},
        {"empty text counts as present", {"Acme"}, "", true, false, {"Acme"}},
        {"another letter case is a new entry",
         {"Acme", "Beta"},
         "ACME",
         true,
         true,
         {"Acme", "ACME", "Beta"}},
        {"sorted place, case ignored",
         {"alpha", "Charlie"},
         "Bravo",
         true,
         true,
         {"alpha", "Bravo", "Charlie"}},
        {"first place", {"Beta"}, "acme", true, true, {"acme", "Beta"}},
        {"unsorted list appends",
         {"Zinc", "Aspirin"},
         "Ibuprofen",
         false,
         true,
         {"Zinc", "Aspirin", "Ibuprofen"}},
        {"trailing blank is another text", {"Acme"}, "Acme ", true, true, {"Acme", "Acme "}},
    };
    for (const Case& c : cases) {
        Entries entries = c.entries;
        EXPECT_EQ(add_to_pick_list(entries, c.typed, c.sorted), c.added) << c.name;
        EXPECT_EQ(entries, c.after) << c.name;
    }
}

TEST(PickLists, RemoveTakesOnlyASelectedEntry) {
    Entries entries{"Acme", "Beta", "Gamma"};
    EXPECT_FALSE(remove_from_pick_list(entries, -1));
    EXPECT_FALSE(remove_from_pick_list(entries, 3));
    EXPECT_EQ(entries, (Entries{"Acme", "Beta", "Gamma"}));
    EXPECT_TRUE(remove_from_pick_list(entries, 1));
    EXPECT_EQ(entries, (Entries{"Acme", "Gamma"}));
}

TEST(PickLists, SortingIgnoresCaseAndKeepsTwinsInOrder) {
    Entries entries{"delta", "Bravo", "alpha", "ALPHA", "Charlie"};
    sort_pick_list(entries);
    EXPECT_EQ(entries, (Entries{"alpha", "ALPHA", "Bravo", "Charlie", "delta"}));
}

TEST(PickLists, FilesAreOneEntryALineWithCrLf) {
    test::TempFolder folder;
    ASSERT_FALSE(write_pick_list(folder.path(), PickList::company, {"Acme", "M\xFChle"}).has_value());
    // The company list is "Company.lst" (never a second "company.lst"), bytes as stored (Windows-1252).
    EXPECT_TRUE(fs::exists(folder / "Company.lst"));
    EXPECT_FALSE(fs::exists(folder / "company.lst"));
    EXPECT_EQ(file_text(folder / "Company.lst"), "Acme\r\nM\xFChle\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "Company.lst").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Read back: CR LF or LF alone, blank lines inside kept, blank lines at the end dropped.
    write_text(folder / "Industry.lst", "Mining\r\n\r\nSteel\nTextiles\r\n\r\n");
    const PickListRead read = read_pick_list(folder.path(), PickList::industry);
    EXPECT_EQ(read.status, PickListRead::Status::read);
    EXPECT_EQ(read.entries, (Entries{"Mining", "", "Steel", "Textiles"}));
    // An empty write gives an empty file, which reads as an empty list.
    ASSERT_FALSE(write_pick_list(folder.path(), PickList::medication, {}).has_value());
    EXPECT_EQ(file_text(folder / "Medication.lst"), "");
    EXPECT_EQ(read_pick_list(folder.path(), PickList::medication).entries, Entries{});
}

TEST(PickLists, OnlyRegularFilesOfSensibleSizeAreRead) {
    test::TempFolder folder;
    EXPECT_EQ(read_pick_list(folder.path(), PickList::department).status, PickListRead::Status::missing);

    // A FIFO in the list's place is refused at once instead of blocking the window.
    ASSERT_EQ(::mkfifo((folder / "Department.lst").c_str(), 0600), 0);
    const PickListRead fifo = read_pick_list(folder.path(), PickList::department);
    EXPECT_EQ(fifo.status, PickListRead::Status::failed);
    EXPECT_NE(fifo.error.find("Department.lst"), std::string::npos) << fifo.error;

    fs::create_directory(folder / "Occupation.lst");
    EXPECT_EQ(read_pick_list(folder.path(), PickList::occupation).status, PickListRead::Status::failed);

    // One byte over the limit is refused whole (a rewrite of part of it would lose the rest).
    write_text(folder / "Company.lst", std::string(kMaxPickListBytes + 1, 'x'));
    EXPECT_EQ(read_pick_list(folder.path(), PickList::company).status, PickListRead::Status::failed);
    write_text(folder / "Company.lst", std::string(kMaxPickListBytes, 'x'));
    EXPECT_EQ(read_pick_list(folder.path(), PickList::company).entries.size(), 1u);
}

}  // namespace
}  // namespace spiro::patients
