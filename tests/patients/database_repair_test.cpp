// The folder repair: canonical names, ".err" and ".bak", nothing replaced and nothing lost.
#include <gtest/gtest.h>

#include "database_fixture.h"
#include "patients/database_repair.h"
#include "patients/patient_list.h"

namespace spiro::patients {
namespace {

class RepairTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    // Members are initialised in declaration order, so `folder` exists before `db` takes its path;
    // moving `db` above `folder` would read the path of an unconstructed folder.
    DatabaseFolder db = test::database_in(folder.path());
    platform::VirtualTime time;

    // Uses the fixture's current `db.site_tag` and `db.months`, so after a test changes them the
    // expected name follows the same change.
    std::string canonical(const test::PatientFile& p) const {
        return consultation_path(folder.path(), p.session(), db.site_tag, db.months).name;
    }
    // Comes out sorted by name because `folder_contents` is a `std::map`; `index.lock`,
    // directories and links to directories are left out.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& [name, bytes] : test::folder_contents(folder.path())) all.push_back(name);
        return all;
    }
};

// Each case checks one rule of the repair. A file not yet under its canonical name moves there
// when that name is free. Otherwise it moves to ".bak". When ".bak" is also taken, it stays and is
// reported.
TEST_F(RepairTest, EveryFileTakesItsCanonicalNameOrMovesAsideWithNothingLost) {
    test::PatientFile ann{"Able", "Ann"}, bob{"Baker", "Bob"}, cy{"Cole", "Cy"};
    test::write_consultation(folder.path(), ann, "x.spi");  // takes its canonical name
    test::write_consultation(folder.path(), bob);           // already canonical
    test::write_consultation(folder.path(), bob, "y.spi");  // Bob's name is taken: y.bak
    test::write_consultation(folder.path(), cy);            // Cy's name taken ...
    test::write_consultation(folder.path(), cy, "z.spi");   // ... and z.bak too: z stays
    test::write_file_bytes(folder / "z.bak", {'o', 'l', 'd'});
    std::vector<unsigned char> not_consultation(400, 0);
    // The first byte is the format number the repair checks; 71 differs from a consultation
    // file's, so the file is moved aside as ".err".
    not_consultation[0] = 71;                                                      // format number 71
    test::write_file_bytes(folder / "n.spi", not_consultation);                    // n.err
    test::write_file_bytes(folder / "s.spi", std::vector<unsigned char>(99, 70));  // under 100 bytes: s.err
    // Only the lower-case ".spi" suffix is examined, so this short file is left alone although
    // `s.spi` of the same bytes is not.
    test::write_file_bytes(folder / "u.SPI", std::vector<unsigned char>(99, 70));  // not ".spi": stays
    // A rename changes names only, so the sorted contents before and after must be equal: no file
    // may be overwritten, dropped or rewritten.
    const auto before = test::content_multiset(folder.path());

    const RepairReport report = correct_database(db, time);
    EXPECT_TRUE(report.error.empty()) << report.error;
    // The renames are expected in source-name order: n, s, x, y.
    const std::vector<std::pair<std::string, std::string>> renames = {
        {"n.spi", "n.err"}, {"s.spi", "s.err"}, {"x.spi", canonical(ann)}, {"y.spi", "y.bak"}};
    EXPECT_EQ(report.renames, renames);
    // `z.spi` is the only file that can neither take its name nor move aside, so it is the one
    // problem.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("z.spi"), std::string::npos) << report.problems[0];

    std::vector<std::string> expected = {canonical(ann), canonical(bob), canonical(cy), "n.err", "s.err",
                                         "u.SPI",        "y.bak",        "z.bak",       "z.spi"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(test::content_multiset(folder.path()), before);
}

TEST_F(RepairTest, NewMonthTextsAndSiteTagsRenameOnTheNextRepair) {
    test::PatientFile ann{"Able", "Ann"};  // consultation in April
    test::write_consultation(folder.path(), ann);
    const auto before = test::content_multiset(folder.path());
    struct Change {
        const char* what;
        std::string site_tag;
        std::string april;
        std::string expected;
    };
    // The two changes run in turn on the same folder. The second finds the file already named with
    // "Abr", so only the site tag, placed between "N" and "P", renames it.
    for (const Change& c :
         {Change{"month text", "", "Abr", "Able, Ann, NP05031960F (7 Abr 2015  09H05M03).spi"},
          Change{"site tag", "7", "Abr", "Able, Ann, N7P05031960F (7 Abr 2015  09H05M03).spi"}}) {
        SCOPED_TRACE(c.what);
        db.site_tag = c.site_tag;
        db.months[3] = c.april;
        const RepairReport report = correct_database(db, time);
        ASSERT_EQ(report.renames.size(), 1u);
        EXPECT_EQ(report.renames[0].second, c.expected);
        EXPECT_EQ(names(), std::vector<std::string>{c.expected});
    }
    EXPECT_EQ(test::content_multiset(folder.path()), before);

    // A site tag that would make the name too long is refused; the file keeps its name.
    db.site_tag = std::string(250, 'S');
    // A 250-character tag pushes the canonical name past the allowed length. The repair reports
    // one problem and renames nothing.
    const RepairReport refused = correct_database(db, time);
    EXPECT_TRUE(refused.renames.empty());
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_EQ(names().size(), 1u);
}

TEST_F(RepairTest, NamesFromHeadersStayInsideTheFolderReachedThroughALink) {
    // The tests folder is a link to a folder beside it; the headers' names hold separators and dot names.
    const auto real = folder / "real";
    std::filesystem::create_directory(real);
    std::filesystem::create_directory_symlink(real, folder / "link");
    db.tests_folder = folder / "link";
    // The separators and dot names in these headers must not send a rename up or out of the tests
    // folder.
    test::PatientFile slashes{"../evil", "a/b"};  // born 5 Mar 1960, female, consulted 7 Apr 2015 09:05:03
    test::PatientFile dots{"..", "."};
    test::PatientFile ed{"Poe", "Ed", 31, 10, 1945, 0, {2001, 1, 1, 0, 0, 9}};  // male
    test::write_consultation(real, slashes, "a.spi");
    test::write_file_bytes(real / "b.spi", std::vector<unsigned char>(10, 0));  // not a consultation
    test::write_consultation(real, dots, "c.spi");
    test::write_consultation(real, ed, "d.spi");

    const RepairReport report = correct_database(db, time);
    // The short `b.spi` counts as a rename to ".err", not as a problem, so the message stays
    // empty.
    EXPECT_TRUE(report.message().empty()) << report.message();
    // "/" becomes "_"; the site tag is empty, so the key follows "NP" at once.
    const std::vector<std::pair<std::string, std::string>> renames = {
        {"a.spi", ".._evil, a_b, NP05031960F (7 Apr 2015  09H05M03).spi"},
        {"b.spi", "b.err"},
        {"c.spi", ".., ., NP05031960F (7 Apr 2015  09H05M03).spi"},
        {"d.spi", "Poe, Ed, NP31101945M (1 Jan 2001  00H00M09).spi"}};
    EXPECT_EQ(report.renames, renames);
    std::vector<std::string> inside;
    for (const auto& [name, bytes] : test::folder_contents(real)) inside.push_back(name);
    std::vector<std::string> expected;
    for (const auto& [from, to] : renames) expected.push_back(to);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inside, expected);
    // Beside the folder, nothing was made.
    EXPECT_TRUE(names().empty());
}

TEST_F(RepairTest, FolderWithoutIndexIsRepairedBeforeItIsIndexed) {
    test::PatientFile ann{"Able", "Ann"};
    test::write_consultation(folder.path(), ann, "x.spi");
    test::write_file_bytes(folder / "s.spi", std::vector<unsigned char>(10, 0));
    PatientsState state;
    // With no `index.idx`, `rebuild` runs the repair first. Both `x.spi` (to its canonical name)
    // and `s.spi` (to ".err") are renamed before indexing.
    const RebuildResult result = rebuild(db, time, state);
    EXPECT_TRUE(result.message().empty()) << result.message();
    ASSERT_TRUE(result.repair.has_value());
    EXPECT_EQ(result.repair->renames.size(), 2u);
    // Only the consultation under its canonical name enters the index; `s.err` is not indexed.
    EXPECT_EQ(test::index_names(folder.path()), std::vector<std::string>{canonical(ann)});
    ASSERT_EQ(state.patient_list.size(), 1u);
    EXPECT_EQ(state.patient_list[0].names, "Able, Ann");
}

}  // namespace
}  // namespace spiro::patients
