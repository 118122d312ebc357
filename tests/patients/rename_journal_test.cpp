// A patient's rename stopped half-way is settled from its journal alone: finished when every new file was
// written, undone when one is missing, and no file is deleted whose pair holds other tests.
#include <gtest/gtest.h>

#include <set>

#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "database_fixture.h"
#include "patients/rename_journal.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;

const test::PatientFile kAnnaFirst{"Kill", "Anna", 1, 1, 1970, 1, {2024, 3, 1, 9, 30, 6}};
const test::PatientFile kAnnaSecond{"Kill", "Anna", 1, 1, 1970, 1, {2024, 3, 2, 9, 30, 6}};

// A consultation with `tests` tests of 400 samples of `level` each, under the patient's name with `first`.
fs::path write_with_tests(const fs::path& folder, test::PatientFile p, const std::string& first, int tests,
                          int level) {
    p.first = first;
    core::ses s = p.session();
    s.test_count = tests;
    for (int t = 1; t <= tests; ++t) {
        s.test(t).n_samples = 400;
        s.test(t).samples.assign(400, level + t);
    }
    const std::string name = consultation_path(folder, s, "", test::database_in(folder).months).name;
    core::StoreState store;
    EXPECT_FALSE(core::write_consultation_file(folder, folder / name, s, store, {}));
    return folder / name;
}

std::set<std::string> spi_files(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".spi") names.insert(e.path().filename().string());
    return names;
}

TEST(RenameJournal, WrittenWholeAndReadBack) {
    test::TempFolder folder;
    const DatabaseFolder db = test::database_in(folder.path());
    const std::vector<RenamedFile> files{{"Kill, Anna (1).spi", "Kill, Bea (1).spi"},
                                         {"Kill, Änna.spi", "Kill, Bea\n(2).spi"}};
    ASSERT_FALSE(write_rename_journal(db, files));
    const RenameJournal read = read_rename_journal(db);
    EXPECT_TRUE(read.exists);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.files, files);
    EXPECT_FALSE(read_rename_journal(test::database_in(folder / "none")).exists);
}

TEST(RenameJournal, SettlesFromTheFilesItNames) {
    const std::string a1 = "Kill, Anna, NP01011970F (1 Mar 2024  09H30M06).spi";
    const std::string a2 = "Kill, Anna, NP01011970F (2 Mar 2024  09H30M06).spi";
    const std::string b1 = "Kill, Bea, NP01011970F (1 Mar 2024  09H30M06).spi";
    const std::string b2 = "Kill, Bea, NP01011970F (2 Mar 2024  09H30M06).spi";
    struct Case {
        const char* what;
        // Tests of each file (0: no file; a negative count: that many tests at another level, so other
        // tests).
        int anna1, anna2, bea1, bea2;
        SettledRename::Outcome outcome;
        std::set<std::string> left;
        std::size_t kept;
    };
    using O = SettledRename::Outcome;
    const Case cases[] = {
        {"every new file written: finished", 1, 1, 1, 1, O::finished, {b1, b2}, 0},
        {"killed between the deletions: finished", 0, 1, 1, 1, O::finished, {b1, b2}, 0},
        {"a new file missing: undone", 1, 1, 1, 0, O::undone, {a1, a2}, 0},
        {"no new file yet: undone", 1, 1, 0, 0, O::undone, {a1, a2}, 0},
        // Another workstation saved a second test into the old file after its new file was written.
        {"finished, an old file with a test more is kept", 2, 1, 1, 1, O::finished, {a1, b1, b2}, 1},
        // A file under the new name that is not this rename's (other samples) is never deleted.
        {"undone, a new file of other tests is kept", 1, 1, -1, 0, O::undone, {a1, a2, b1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const DatabaseFolder db = test::database_in(folder.path());
        const auto write = [&](const test::PatientFile& p, const char* first, int tests) {
            if (tests != 0)
                write_with_tests(folder.path(), p, first, tests < 0 ? -tests : tests, tests < 0 ? 900 : 2000);
        };
        write(kAnnaFirst, "Anna", c.anna1);
        write(kAnnaSecond, "Anna", c.anna2);
        write(kAnnaFirst, "Bea", c.bea1);
        write(kAnnaSecond, "Bea", c.bea2);
        ASSERT_FALSE(write_rename_journal(db, {{a1, b1}, {a2, b2}}));

        const SettledRename settled = settle_rename_locked(db);
        EXPECT_EQ(settled.outcome, c.outcome);
        EXPECT_TRUE(settled.error.empty()) << settled.error;
        EXPECT_EQ(settled.kept.size(), c.kept) << settled.message();
        EXPECT_EQ(spi_files(folder.path()), c.left);
        EXPECT_FALSE(fs::exists(rename_journal_file(db)));
        // The index brought in line with what is left.
        const std::vector<std::string> indexed = test::index_names(folder.path());
        EXPECT_EQ(std::set<std::string>(indexed.begin(), indexed.end()), c.left);
    }
}

TEST(RenameJournal, ADamagedJournalChangesNothingAndSaysSo) {
    test::TempFolder folder;
    const DatabaseFolder db = test::database_in(folder.path());
    const fs::path anna = write_with_tests(folder.path(), kAnnaFirst, "Anna", 1, 2000);
    const fs::path bea = write_with_tests(folder.path(), kAnnaFirst, "Bea", 1, 2000);
    // An old name without its new one.
    const std::string text = std::string("spirometer rename journal 1\n") + anna.filename().string();
    test::write_file_bytes(rename_journal_file(db), std::vector<unsigned char>(text.begin(), text.end()));
    platform::VirtualTime time{{2024, 4, 2, 10, 0, 0, 0}};
    const SettledRename settled = settle_rename(db, time);
    EXPECT_EQ(settled.outcome, SettledRename::Outcome::none);
    EXPECT_NE(settled.message().find("cannot be read"), std::string::npos) << settled.message();
    EXPECT_TRUE(fs::exists(anna));
    EXPECT_TRUE(fs::exists(bea));
    EXPECT_TRUE(fs::exists(rename_journal_file(db)));
}

TEST(RenameJournal, SameConsultationIsTheStampAndTheTests) {
    test::TempFolder folder;
    const fs::path anna = write_with_tests(folder.path(), kAnnaFirst, "Anna", 1, 2000);
    const fs::path bea = write_with_tests(folder.path(), kAnnaFirst, "Bea", 1, 2000);
    EXPECT_TRUE(same_consultation(anna, bea));  // only the patient differs
    const fs::path other_day = write_with_tests(folder.path(), kAnnaSecond, "Bea", 1, 2000);
    EXPECT_FALSE(same_consultation(anna, other_day));
    test::TempFolder elsewhere;
    EXPECT_FALSE(same_consultation(anna, write_with_tests(elsewhere.path(), kAnnaFirst, "Bea", 2, 2000)));
    EXPECT_FALSE(same_consultation(anna, write_with_tests(elsewhere.path(), kAnnaFirst, "Cy", 1, 900)));
    EXPECT_FALSE(same_consultation(anna, folder / "missing.spi"));
}

}  // namespace
}  // namespace spiro::patients
