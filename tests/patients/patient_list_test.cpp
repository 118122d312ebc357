// The patient list: the index kept in line with the folder, grouping and the company filter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class PatientListTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    DatabaseFolder db = test::database_in(folder.path());
    platform::VirtualTime time;
    PatientsState state;

    RebuildResult rebuild_now() { return rebuild(db, time, state); }
    std::vector<std::string> entry_names() const {
        std::vector<std::string> names;
        for (const auto& e : state.patient_list) names.push_back(e.names);
        return names;
    }
    std::vector<std::uint8_t> index_bytes() const {
        const auto b = test::read_file_bytes(folder / "index.idx");
        return {b.begin(), b.end()};
    }
};

TEST_F(PatientListTest, EmptyFolderGivesEmptyListAndNoIndex) {
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_TRUE(state.patient_list.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));

    test::write_file_bytes(folder / "index.idx", {});  // a zero-length index left behind
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));
}

TEST_F(PatientListTest, DamagedIndexIsRebuiltFromTheFiles) {
    test::PatientFile jane, max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    const auto jane_file = test::write_consultation(folder.path(), jane);
    const auto max_file = test::write_consultation(folder.path(), max);
    ASSERT_TRUE(rebuild_now().message().empty());
    const std::vector<std::uint8_t> good = index_bytes();
    ASSERT_EQ(good.size(), 4000u);

    std::vector<std::uint8_t> long_name = good;
    long_name[2000] = 201;  // record 1's name length (int32 at offset 0) above 200
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    for (const Damage& d :
         {Damage{"zero length", {}}, Damage{"1999 bytes", std::vector<std::uint8_t>(1999, 7)},
          Damage{"2001 bytes", std::vector<std::uint8_t>(2001, 7)}, Damage{"name length 201", long_name}}) {
        SCOPED_TRACE(d.what);
        test::write_file_bytes(folder / "index.idx", {d.bytes.begin(), d.bytes.end()});
        ASSERT_TRUE(rebuild_now().message().empty());
        EXPECT_EQ(index_bytes(), good);
        EXPECT_EQ(entry_names(), (std::vector<std::string>{"Doe, Jane", "Roe, Max"}));
        EXPECT_EQ(state.listed.at(1).file, max_file);
    }
    EXPECT_TRUE(std::filesystem::exists(jane_file));
}

// What a crash can leave of an index replaced without waiting for the disk: the bytes that reached it, and
// parts read as zeros. Each is built again from the files on the next list.
TEST_F(PatientListTest, IndexLeftTornByACrashIsRebuiltOnTheNextList) {
    test::write_consultation(folder.path(), test::PatientFile{"Able", "Ann"});
    test::write_consultation(folder.path(), test::PatientFile{"Baker", "Bob"});
    test::write_consultation(folder.path(), test::PatientFile{"Cole", "Cy"});
    ASSERT_TRUE(rebuild_now().message().empty());
    const std::vector<std::uint8_t> good = index_bytes();
    ASSERT_EQ(good.size(), 6000u);
    const std::vector<std::string> names{"Able, Ann", "Baker, Bob", "Cole, Cy"};

    auto first_bytes = [&](std::size_t count, std::size_t size) {
        std::vector<unsigned char> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(count));
        bytes.resize(size, 0);
        return bytes;
    };
    struct Torn {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    for (const Torn& t : {Torn{"nothing written", {}}, Torn{"all zeros", first_bytes(0, 6000)},
                          Torn{"records 1 and 2 zeros", first_bytes(2000, 6000)},
                          Torn{"cut inside record 2", first_bytes(4096, 4096)},
                          Torn{"records 0 and 1 only", first_bytes(4000, 4000)}}) {
        SCOPED_TRACE(t.what);
        test::write_file_bytes(folder / "index.idx", t.bytes);
        ASSERT_TRUE(rebuild_now().message().empty());
        EXPECT_EQ(index_bytes(), good);
        EXPECT_EQ(entry_names(), names);
    }
}

// The first 4096 bytes reached the disk, the rest of the 6000 never did: a hole, read as zeros. Record 2
// (4000..5999) keeps its name (length at 4000, text from 4010) but its fields read as zeros, so its name
// alone does not show the damage.
TEST_F(PatientListTest, IndexWithAPartNeverWrittenIsRebuiltAndNeverPatched) {
    test::PatientFile a{"Able", "Ann"}, b{"Baker", "Bob"}, c{"Cole", "Cy"};
    const auto a_file = test::write_consultation(folder.path(), a);
    test::write_consultation(folder.path(), b);
    test::write_consultation(folder.path(), c);
    ASSERT_TRUE(rebuild_now().message().empty());
    const std::vector<std::uint8_t> good = index_bytes();
    ASSERT_EQ(good.size(), 6000u);
    ASSERT_LE(good[4000], 86);  // record 2's name ends before 4096

    auto tear = [&] {
        test::write_file_bytes(folder / "index.idx", {good.begin(), good.begin() + 4096});
        std::filesystem::resize_file(folder / "index.idx", 6000);  // the rest a hole
    };
    tear();
    {
        const int fd = ::open((folder / "index.idx").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
        ::close(fd);
        if (hole != 4096) GTEST_SKIP() << "this file system does not report the hole";
    }

    // The list builds the index again.
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_EQ(index_bytes(), good);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"Able, Ann", "Baker, Bob", "Cole, Cy"}));
    EXPECT_EQ(state.listed.at(2).first_name, "Cy");

    // A record update does not write its record into the torn index (which would fill the hole with zeros
    // that no longer show): the index is built again first.
    tear();
    a.company = "Mill";
    test::write_consultation(folder.path(), a, a_file.filename().string());
    ASSERT_FALSE(update_index_record(db, time, state.listed, a_file).has_value());
    const std::vector<std::uint8_t> updated = index_bytes();
    ASSERT_EQ(updated.size(), 6000u);
    EXPECT_TRUE(std::equal(updated.begin() + 2000, updated.end(), good.begin() + 2000));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(updated.data() + 1000), 4), "Mill");
}

TEST_F(PatientListTest, MergeKeepsKnownRecordsAndDropsDeletedFiles) {
    test::PatientFile a{"Able", "Ann"}, b{"Baker", "Bob"}, c{"Cole", "Cy"};
    a.company = "Mill";
    const auto a_file = test::write_consultation(folder.path(), a);
    const auto b_file = test::write_consultation(folder.path(), b);
    ASSERT_TRUE(rebuild_now().message().empty());

    // A company text changed in the index only (record 0: company at 1000, its length at 512) must survive,
    // since a merge copies known records instead of reading their files again.
    std::vector<std::uint8_t> index = index_bytes();
    const std::int32_t length = 5;
    std::memcpy(index.data() + 512, &length, 4);
    std::memcpy(index.data() + 1000, "Forge", 5);
    test::write_file_bytes(folder / "index.idx", {index.begin(), index.end()});
    std::filesystem::remove(b_file);
    test::write_consultation(folder.path(), c);

    ASSERT_FALSE(bring_index_in_line(db, time, IndexRecords::keep).has_value());
    EXPECT_EQ(test::index_names(folder.path()),
              (std::vector<std::string>{a_file.filename().string(),
                                        consultation_path(folder.path(), c.session(), "", db.months).name}));
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_EQ(state.listed.at(0).company, "Forge");
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"Able, Ann", "Cole, Cy"}));
}

TEST_F(PatientListTest, ListInLineGivesEachFileItsPathOnDiskAndItsWindows1252Name) {
    test::PatientFile mueller{"M\xFCller", "J\xF6rg"};  // u- and o-umlaut: UTF-8 on disk, two bytes each
    test::PatientFile doe{"Doe", "Jane"};
    const BuiltPath canonical = consultation_path(folder.path(), mueller.session(), "", db.months);
    ASSERT_TRUE(canonical.ok());
    const auto mueller_file = test::write_consultation(folder.path(), mueller, canonical.path.filename());
    const auto doe_file = test::write_consultation(folder.path(), doe);
    ASSERT_TRUE(rebuild_now().message().empty());  // writes the index: the next list finds it in line
    const std::vector<std::uint8_t> index = index_bytes();
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_EQ(index_bytes(), index);
    ASSERT_EQ(state.listed.size(), 2u);  // "D" (44) before "M" (4D)
    EXPECT_EQ(state.listed[0].file, doe_file);
    EXPECT_EQ(state.listed[1].file, mueller_file);
    EXPECT_EQ(mueller_file.filename().string().substr(0, 14), "M\xC3\xBCller, J\xC3\xB6rg");
    EXPECT_EQ(state.listed[1].name, canonical.name);
    EXPECT_EQ(state.listed[1].name.substr(0, 12), "M\xFCller, J\xF6rg");  // one byte a letter
    ASSERT_EQ(state.patient_list.size(), 2u);
    EXPECT_EQ(state.patient_list[1].file, mueller_file);
    EXPECT_EQ(state.patient_list[1].names, "M\xFCller, J\xF6rg");
}

TEST_F(PatientListTest, IndexFoundOutOfLinePartWayIsBroughtInLineAndListedOnce) {
    // 70 consultations: more than the 64 records the in-line list reads at a time, so record 66 is in the
    // second read, after the first 64 have gone into the list.
    for (int i = 0; i < 70; ++i) {
        test::PatientFile p{"P" + std::to_string(100 + i), "Ann"};
        p.company = "Mill";
        test::write_consultation(folder.path(), p);
    }
    ASSERT_TRUE(rebuild_now().message().empty());
    const ListedConsultations before = state.listed;  // a copy holds its own texts
    ASSERT_EQ(before.size(), 70u);

    // Record 66 names no listed file and carries another company (at 1000, its length at 512).
    std::vector<std::uint8_t> index = index_bytes();
    std::uint8_t* record = index.data() + 66 * 2000;
    record[10] = 'z';
    const std::int32_t length = 5;
    std::memcpy(record + 512, &length, 4);
    std::memcpy(record + 1000, "Forge", 5);
    test::write_file_bytes(folder / "index.idx", {index.begin(), index.end()});

    ASSERT_TRUE(rebuild_now().message().empty());
    ASSERT_EQ(state.listed.size(), 70u);  // each consultation once
    for (std::size_t k = 0; k < 70; ++k) {
        EXPECT_EQ(state.listed[k].file, before[k].file) << k;
        EXPECT_EQ(state.listed[k].last_name, before[k].last_name) << k;
        EXPECT_EQ(state.listed[k].company, "Mill") << k;  // record 66 read again from its file
    }
    const std::vector<std::uint8_t> mended = index_bytes();
    ASSERT_EQ(mended.size(), 70u * 2000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mended.data() + 66 * 2000 + 1000), 4), "Mill");
}

// The in-line read takes the index a window of whole records at a time. Whatever the window, every record is
// handed over once and in order, and two records out of order are caught also where a window's edge lies
// between them (the order is carried from one window to the next).
TEST_F(PatientListTest, RecordsReadInWindowsOfAnySizeAreCheckedAcrossTheWindowsEdges) {
    for (int i = 0; i < 5; ++i) {
        test::write_consultation(folder.path(), test::PatientFile{"P" + std::to_string(i), "Ann"});
    }
    ASSERT_TRUE(rebuild_now().message().empty());
    const std::vector<std::uint8_t> good = index_bytes();
    const std::vector<std::string> names = test::index_names(folder.path());
    ASSERT_EQ(names.size(), 5u);

    // Windows of 1, 2, 3 (5 = 3 + 2: the last window short), 5 and 64 records.
    for (const std::size_t window : {1u, 2u, 3u, 5u, 64u}) {
        SCOPED_TRACE(window);
        FolderEntries entries;
        ASSERT_FALSE(entries.read(folder.path()));
        std::vector<std::string> seen;
        const bool in_line = read_records_in_line(
            db, entries,
            [&](std::size_t k, std::uint32_t entry, const std::uint8_t* record) {
                EXPECT_EQ(k, seen.size());
                // Record k is handed over (its name's text from byte 10) with the entry it names.
                ASSERT_LT(k, names.size());
                EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(record) + 10, names[k].size()),
                          names[k]);
                seen.emplace_back(entries.name(entry));
            },
            window);
        EXPECT_TRUE(in_line);
        EXPECT_EQ(seen, names);
    }

    // Records 2 and 3 swapped: with windows of 1 and 3 a window's edge lies between them (3: records 0..2,
    // then 3..4), with 2 they share a window (2..3). Each time the index is not in line.
    std::vector<std::uint8_t> swapped = good;
    std::swap_ranges(swapped.begin() + 4000, swapped.begin() + 6000, swapped.begin() + 6000);
    test::write_file_bytes(folder / "index.idx", {swapped.begin(), swapped.end()});
    for (const std::size_t window : {1u, 2u, 3u}) {
        SCOPED_TRACE(window);
        FolderEntries entries;
        ASSERT_FALSE(entries.read(folder.path()));
        std::size_t handed = 0;
        EXPECT_FALSE(read_records_in_line(
            db, entries, [&](std::size_t, std::uint32_t, const std::uint8_t*) { ++handed; }, window));
        EXPECT_LE(handed, 3u);  // at most the records before the one out of order, never all five
    }
}

TEST_F(PatientListTest, IndexNamingEveryFileOutOfListingOrderIsMergedBackIntoOrder) {
    test::PatientFile a{"Able", "Ann"}, b{"Baker", "Bob"}, c{"Cole", "Cy"};
    const auto a_file = test::write_consultation(folder.path(), a);
    const auto b_file = test::write_consultation(folder.path(), b);
    const auto c_file = test::write_consultation(folder.path(), c);
    ASSERT_TRUE(rebuild_now().message().empty());

    // Able's record (0) gets the company "Forge" (at 1000, its length at 512), then records 0 and 1 change
    // places: every listed file is still named once, but Baker now comes before Able.
    std::vector<std::uint8_t> index = index_bytes();
    ASSERT_EQ(index.size(), 3u * 2000);
    const std::int32_t length = 5;
    std::memcpy(index.data() + 512, &length, 4);
    std::memcpy(index.data() + 1000, "Forge", 5);
    std::swap_ranges(index.begin(), index.begin() + 2000, index.begin() + 2000);
    test::write_file_bytes(folder / "index.idx", {index.begin(), index.end()});

    // Listed in listing order (Able, Baker, Cole), each file with its own record: Able's kept from the index.
    ASSERT_TRUE(rebuild_now().message().empty());
    ASSERT_EQ(state.listed.size(), 3u);
    EXPECT_EQ(state.listed[0].file, a_file);
    EXPECT_EQ(state.listed[0].company, "Forge");
    EXPECT_EQ(state.listed[1].file, b_file);
    EXPECT_EQ(state.listed[1].company, "");
    EXPECT_EQ(state.listed[2].file, c_file);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"Able, Ann", "Baker, Bob", "Cole, Cy"}));
    EXPECT_EQ(test::index_names(folder.path()),
              (std::vector<std::string>{a_file.filename().string(), b_file.filename().string(),
                                        c_file.filename().string()}));
}

TEST_F(PatientListTest, RecordUpdateIsInPlaceOnlyWhileThePositionCarriesTheFile) {
    test::PatientFile b{"Baker", "Bob"}, c{"Cole", "Cy"};
    const auto b_file = test::write_consultation(folder.path(), b);
    test::write_consultation(folder.path(), c);
    ASSERT_TRUE(rebuild_now().message().empty());
    const std::vector<std::uint8_t> before = index_bytes();

    // Bob's consultation re-saved under its name with a company: his record changes, Cy's does not.
    b.company = "Quarry";
    test::write_consultation(folder.path(), b, b_file.filename().string());
    ASSERT_FALSE(update_index_record(db, time, state.listed, b_file).has_value());
    std::vector<std::uint8_t> after = index_bytes();
    ASSERT_EQ(after.size(), 4000u);
    EXPECT_TRUE(std::equal(after.begin() + 2000, after.end(), before.begin() + 2000));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + 1000), 6), "Quarry");

    // Another workstation saved Able (sorting first) and merged: position 0 now holds Able's record. This
    // workstation's lists still put Bob at 0; a positional write would overwrite Able's record.
    test::PatientFile a{"Able", "Ann"};
    test::write_consultation(folder.path(), a);
    ASSERT_FALSE(bring_index_in_line(db, time, IndexRecords::keep).has_value());
    b.company = "Works";
    test::write_consultation(folder.path(), b, b_file.filename().string());
    ASSERT_FALSE(update_index_record(db, time, state.listed, b_file).has_value());
    ASSERT_TRUE(rebuild_now().message().empty());
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"Able, Ann", "Baker, Bob", "Cole, Cy"}));
    EXPECT_EQ(state.listed.at(0).company, "");
    EXPECT_EQ(state.listed.at(1).company, "Works");

    // A file not in the lists is left to the next rebuild.
    const std::vector<std::uint8_t> settled = index_bytes();
    ASSERT_FALSE(update_index_record(db, time, {}, b_file).has_value());
    EXPECT_EQ(index_bytes(), settled);
}

TEST_F(PatientListTest, FileThatIsNotAConsultationGetsItsNameAndBlankFields) {
    test::PatientFile a{"Able", "Ann"};
    test::write_consultation(folder.path(), a);
    ASSERT_TRUE(rebuild_now().message().empty());  // first rebuild: index made
    test::write_file_bytes(folder / "Zz.spi", std::vector<unsigned char>(50, 'x'));  // shorter than 100 bytes
    ASSERT_TRUE(rebuild_now().message().empty());
    ASSERT_EQ(state.listed.size(), 2u);
    EXPECT_EQ(state.listed[1].name, "Zz.spi");
    EXPECT_EQ(state.listed[1].names(), ", ");
    EXPECT_EQ(state.listed[1].patient_key, "");
}

// A folder without index is repaired, then indexed from the headers the repair read: the index is the one
// every file's header gives after the repair. The files: one under its own name, one renamed to it, one that
// cannot take its name (taken) and leaves as ".bak", one not a consultation that leaves as ".err", one not a
// consultation whose extension is not exactly ".spi" and stays.
TEST_F(PatientListTest, ARepairedFolderIsIndexedFromTheHeadersTheRepairRead) {
    test::PatientFile jane, max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    const std::string jane_name = test::write_consultation(folder.path(), jane).filename().string();
    test::write_consultation(folder.path(), jane, "copy of jane.spi");
    test::write_consultation(folder.path(), max, "max.spi");
    test::write_file_bytes(folder / "bad.spi", std::vector<unsigned char>(20, 0));
    test::write_file_bytes(folder / "odd.SPI", std::vector<unsigned char>(20, 0));
    const RebuildResult result = rebuild_now();
    ASSERT_TRUE(result.error.empty()) << result.message();
    ASSERT_TRUE(result.repair.has_value());
    EXPECT_EQ(result.repair->renames.size(), 3u);  // max.spi, copy of jane.spi to ".bak", bad.spi to ".err"
    const FolderListing after = list_consultation_files(folder.path());
    std::vector<std::string> listed;
    for (const ListedName& l : after.names) listed.push_back(l.name);
    EXPECT_EQ(listed, (std::vector<std::string>{jane_name, "odd.SPI",
                                                "Roe, Max, NP01121999M (17 Dec 2020  14H30M00).spi"}));
    std::vector<std::uint8_t> from_headers;
    ASSERT_FALSE(new_index(after.names, from_headers).has_value());
    EXPECT_EQ(index_bytes(), from_headers);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"Doe, Jane", ", ", "Roe, Max"}));
}

TEST_F(PatientListTest, FileThatCannotBeOpenedEndsTheRebuildNamingIt) {
    test::PatientFile a{"Able", "Ann"};
    test::write_consultation(folder.path(), a, "x.spi");
    std::filesystem::create_directory(folder / "m.spi");  // a folder in a consultation's place
    const auto before = test::folder_contents(folder.path());
    const std::string message = rebuild_now().message();  // the repair of a folder without index meets it
    EXPECT_NE(message.find("m.spi"), std::string::npos) << message;
    EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
    EXPECT_TRUE(state.patient_list.empty());
    EXPECT_EQ(test::folder_contents(folder.path()), before);  // not repaired, no index

    // With an index the merge meets it.
    std::filesystem::remove(folder / "m.spi");
    ASSERT_TRUE(rebuild_now().message().empty());
    std::filesystem::create_directory(folder / "n.spi");
    const std::string merge_message = rebuild_now().message();
    EXPECT_NE(merge_message.find("n.spi"), std::string::npos) << merge_message;
    EXPECT_EQ(state.listed.size(), 0u);
    std::filesystem::remove(folder / "n.spi");

    std::filesystem::remove(folder / "index.idx");
    std::filesystem::create_directory(folder / "index.idx");  // a folder in the index's place
    const auto files = test::folder_contents(folder.path());
    const RebuildResult index_result = rebuild_now();
    EXPECT_NE(index_result.error.find("index.idx"), std::string::npos) << index_result.error;
    EXPECT_EQ(test::folder_contents(folder.path()), files);
}

TEST_F(PatientListTest, GroupingAndCompanyFilter) {
    auto listed = [&](std::string_view last, std::string_view first, std::string_view key,
                      std::string_view company) {
        ListedConsultation c;
        c.last_name = last;
        c.first_name = first;
        c.patient_key = key;
        c.company = company;
        c.file = first;
        state.listed.push_back(c, last);  // the file's path text: last name and first name
    };
    listed("Doe", "Jane", "05031960F", "Mill Ltd");
    listed("DOE", "JANE", "05031960f", "mill ltd");
    listed("Doe", "Jane", "06031960F", "Mill Ltd");
    listed("Roe", "Max", "01121999M", "Forge");
    listed("Doe", "Jane", "06031960F", "Mill Ltd");
    struct FilterCase {
        std::string filter;
        std::vector<std::string> keys;
    };
    // Same names in two cases with one key form one entry; another key another entry; a run broken by another
    // patient gives the patient a second entry.
    for (const FilterCase& f : {FilterCase{"", {"05031960F", "06031960F", "01121999M", "06031960F"}},
                                FilterCase{"All", {"05031960F", "06031960F", "01121999M", "06031960F"}},
                                FilterCase{"MILL ltd", {"05031960F", "06031960F", "06031960F"}},
                                FilterCase{"Forge", {"01121999M"}}, FilterCase{"Quarry", {}}}) {
        SCOPED_TRACE(f.filter);
        state.company_filter = f.filter;
        group_patients(state, "All");
        std::vector<std::string> keys;
        for (const auto& e : state.patient_list) keys.push_back(e.patient_key);
        EXPECT_EQ(keys, f.keys);
    }
    state.company_filter = "All";
    state.selected_last_name = "roe";
    state.selected_first_name = "MAX";
    state.selected_patient_key = "01121999M";
    group_patients(state, "All");
    EXPECT_EQ(state.remembered_position, 2);
    EXPECT_EQ(state.patient_list[2].file, "RoeMax");
    state.selected_patient_key = "nobody";
    group_patients(state, "All");
    EXPECT_EQ(state.remembered_position, 0);
}

TEST_F(PatientListTest, MaintenanceLeavesTheConsultationOnScreenAlone) {
    workstation::Workstation ws;
    ws.settings->tests_folder = folder.path().string();
    ws.session->last_name = "Sentinel";
    ws.session->test_count = 3;
    ws.session->consult_second = 59;
    test::write_consultation(folder.path(), test::PatientFile{}, "x.spi");
    const DatabaseFolder from_settings = workstation::database_folder(ws);
    EXPECT_TRUE(rebuild(from_settings, time, ws.patients).message().empty());
    EXPECT_FALSE(bring_index_in_line(from_settings, time, IndexRecords::keep).has_value());
    EXPECT_TRUE(correct_database(from_settings, time).message().empty());
    EXPECT_EQ(ws.session->last_name, "Sentinel");
    EXPECT_EQ(ws.session->test_count, 3);
    EXPECT_EQ(ws.session->consult_second, 59);
    EXPECT_EQ(ws.patients->patient_list.size(), 1u);
}

}  // namespace
}  // namespace spiro::patients
