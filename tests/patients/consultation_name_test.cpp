// Consultation file names: the canonical name, the sanitiser and the folder listing's order.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <set>

#include "database_fixture.h"
#include "patients/consultation_name.h"
#include "patients/folder_listing.h"

namespace spiro::patients {
namespace {

const MonthTexts kEnglish{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct NameCase {
    const char* what;
    test::PatientFile patient;
    std::string site_tag;
    MonthTexts months;
    std::string expected;  // file name, Windows-1252
};

TEST(ConsultationName, CanonicalNamesFromTheStore) {
    test::PatientFile jane;  // Doe, Jane, born 5 March 1960, female, consultation 7 Apr 2015 09:05:03
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 2, {2020, 12, 17, 14, 30, 0}};
    test::PatientFile man{"Poe", "Ed", 31, 10, 1945, 0, {2001, 1, 1, 0, 0, 9}};
    test::PatientFile hostile{"../evil", "a/b\\c:d*e?f\"g<h>i|j\tk", 5, 3, 1960, 1, {2015, 4, 7, 9, 5, 3}};
    test::PatientFile dots{"..", ".", 5, 3, 1960, 1, {2015, 4, 7, 9, 5, 3}};
    MonthTexts spanish = kEnglish;
    spanish[3] = "Abr";
    const std::vector<NameCase> cases = {
        {"the documented example", jane, "1", kEnglish, "Doe, Jane, N1P05031960F (7 Apr 2015  09H05M03).spi"},
        {"two-digit day, no sex letter, empty site tag", max, "", kEnglish,
         "Roe, Max, NP01121999 (17 Dec 2020  14H30M00).spi"},
        {"male key, midnight", man, "HQ", kEnglish, "Poe, Ed, NHQP31101945M (1 Jan 2001  00H00M09).spi"},
        {"month text of the language table", jane, "1", spanish,
         "Doe, Jane, N1P05031960F (7 Abr 2015  09H05M03).spi"},
        {"separators and control characters", hostile, "1", kEnglish,
         ".._evil, a_b_c_d_e_f_g_h_i_j_k, N1P05031960F (7 Apr 2015  09H05M03).spi"},
        {"dot names", dots, "/", kEnglish, ".., ., N_P05031960F (7 Apr 2015  09H05M03).spi"},
    };
    test::TempFolder folder;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const BuiltPath built = consultation_path(folder.path(), c.patient.session(), c.site_tag, c.months);
        ASSERT_TRUE(built.ok()) << built.error;
        EXPECT_EQ(built.name, c.expected);
        EXPECT_EQ(built.path.parent_path(), folder.path());  // nothing leaves the folder
        EXPECT_EQ(consultation_file_name(folder.path() / "reports", c.patient.session(), c.site_tag, c.months)
                      .path.filename()
                      .string(),
                  c.expected.substr(0, c.expected.size() - 4) + ".txt");
    }
}

TEST(ConsultationName, SanitiserNeverGivesDotNames) {
    EXPECT_EQ(sanitise_name("."), "_");
    EXPECT_EQ(sanitise_name(".."), "__");
    EXPECT_EQ(sanitise_name("a\x7f\x01/b"), "a___b");
    EXPECT_EQ(sanitise_name("M\xFCller"), "M\xFCller");  // Windows-1252 letters stay
}

TEST(ConsultationName, OnDiskNameIsTheUtf8FormOfItsText) {
    test::TempFolder folder;
    test::PatientFile p;
    p.last = "M\xFCller";  // u-umlaut in Windows-1252
    const BuiltPath built = consultation_path(folder.path(), p.session(), "", kEnglish);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.path.filename().string().substr(0, 7), "M\xC3\xBCller");
    EXPECT_EQ(name_text(built.path), built.name);
}

TEST(ConsultationName, NameLongerThan255BytesIsRefusedNotCut) {
    test::TempFolder folder;
    test::PatientFile p;
    // Fixed parts: ", " + ", N" + "P" + "05031960F" + " (7 Apr 2015  09H05M03)" + ".spi" = 2+3+1+9+23+4 = 42
    // bytes; "Jane" 4 more; a last name of 209 gives exactly 255, one of 210 gives 256.
    p.last = std::string(209, 'a');
    EXPECT_TRUE(consultation_path(folder.path(), p.session(), "", kEnglish).ok());
    p.last = std::string(210, 'a');
    const BuiltPath refused = consultation_path(folder.path(), p.session(), "", kEnglish);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.path.empty());
    EXPECT_NE(refused.error.find("256 bytes"), std::string::npos) << refused.error;
    // A two-byte letter counts twice: 105 u-umlauts are 210 bytes on disk.
    p.last = std::string(105, '\xFC');
    EXPECT_FALSE(consultation_path(folder.path(), p.session(), "", kEnglish).ok());
}

TEST(FolderListing, FoldingToUpperCaseCoversTheLettersOfWindows1252Only) {
    struct FoldCase {
        const char* what;
        std::string text, folded;
    };
    // Windows-1252: a-z are 61-7A (A-Z 41-5A); the Latin-1 small letters E0-FE are their capitals C0-DE
    // (0x20 lower), except the division sign F7; s caron 9A/8A, oe 9C/8C, z caron 9E/8E, y diaeresis FF/9F.
    const std::vector<FoldCase> cases = {
        {"ASCII letters, both ends", "azAZ", "AZAZ"},
        {"ASCII around the letters", "`{@[_09", "`{@[_09"},
        {"Latin-1 small letters, both ends", "\xE0\xF6\xFE", "\xC0\xD6\xDE"},
        {"division sign and sharp s stay", "\xF7\xDF", "\xF7\xDF"},
        {"letters of 80-9F", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
        {"capitals and other signs stay", "\x8A\x9F\xC0\xDE\x80\xA0", "\x8A\x9F\xC0\xDE\x80\xA0"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fold_upper(c.text), c.folded);
        EXPECT_TRUE(same_ignoring_case(c.text, c.folded));
    }
    EXPECT_FALSE(same_ignoring_case("\xF7", "\xD7"));  // division and multiplication signs differ
    EXPECT_FALSE(same_ignoring_case("a.spi", "a.sp"));
}

TEST(FolderListing, OrderIgnoresCaseThenBytesAndNotTheLocale) {
    test::TempFolder folder;
    for (const char* name : {"b.spi", "a.spi", "B.SPI", "A.spi", "_x.spi", "\xC3\xA9mile.spi",
                             "\xC3\x89mile.spi", "notes.txt", "spi", "z.Spi"}) {
        test::write_file_bytes(folder / name, {1});
    }
    // Folded: A.SPI A.SPI B.SPI B.SPI Z.SPI _X.SPI ("Z" 5A before "_" 5F), then the accented E (C9); ties
    // by bytes, upper case (41) before lower (61).
    const std::vector<std::string> expected = {"A.spi", "a.spi",  "B.SPI",        "b.spi",
                                               "z.Spi", "_x.spi", "\xC9mile.spi", "\xE9mile.spi"};
    for (const char* locale_name : {"C", "C.utf8"}) {
        SCOPED_TRACE(locale_name);
        ASSERT_NE(std::setlocale(LC_ALL, locale_name), nullptr);
        std::locale::global(std::locale(locale_name));
        const FolderListing listing = list_consultation_files(folder.path());
        std::vector<std::string> names;
        for (const ListedName& n : listing.names) names.push_back(n.name);
        EXPECT_EQ(names, expected);
    }
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
}

TEST(FolderListing, EachNameComesWithItsPathAndOnlyAFolderCanBeListed) {
    test::TempFolder folder;
    for (const char* name : {"b.spi", "\xC3\xA9mile.spi", "notes.txt"})
        test::write_file_bytes(folder / name, {1});
    const FolderListing listing = list_consultation_files(folder.path());
    EXPECT_TRUE(listing.error.empty()) << listing.error;
    ASSERT_EQ(listing.names.size(), 2u);  // "B" (42) before the accented E (C9)
    EXPECT_EQ(listing.names[0].file, folder / "b.spi");
    EXPECT_EQ(listing.names[1].name, "\xE9mile.spi");
    EXPECT_EQ(listing.names[1].file, folder / "\xC3\xA9mile.spi");  // the name as it is on disk

    const FolderListing missing = list_consultation_files(folder / "none");
    EXPECT_TRUE(missing.names.empty());
    EXPECT_TRUE(missing.error.empty()) << missing.error;

    const auto file = folder / "b.spi";
    const FolderListing not_a_folder = list_consultation_files(file);
    EXPECT_TRUE(not_a_folder.names.empty());
    EXPECT_EQ(not_a_folder.error, "Cannot list " + file.string() + ": Not a directory.");
}

TEST(FolderEntries, LookupsFindEveryNameOnceWhetherOneAtATimeOrManyTogether) {
    test::TempFolder folder;
    // 40 names: more than the lookups fetch together in one step (16), and pairs that differ only in letter
    // case, which are two entries. The accented one is UTF-8 on disk and looked up by its Windows-1252 name.
    std::vector<std::string> names;  // Windows-1252, as an index record holds them
    for (int i = 0; i < 18; ++i) {
        names.push_back("p" + std::to_string(i) + ".spi");
        names.push_back("P" + std::to_string(i) + ".spi");
    }
    names.insert(names.end(), {"b.SPI", "\xE9mile.spi", "c.spi", "d.spi"});
    for (const std::string& name : names) {
        const std::string on_disk = name == "\xE9mile.spi" ? "\xC3\xA9mile.spi" : name;
        test::write_file_bytes(folder / on_disk, {1});
    }
    test::write_file_bytes(folder / "notes.txt", {1});  // not a consultation: not an entry
    FolderEntries entries;
    ASSERT_FALSE(entries.read(folder.path()));
    ASSERT_EQ(entries.size(), names.size());
    EXPECT_EQ(entries.find("c.spi"), FolderEntries::kNone);  // nothing is found before the table is built
    entries.build_lookup();

    // Every name, then names that are no entry: another case ("C.SPI" of "c.spi"), a name without its
    // extension, the UTF-8 form of the accented name, a file that is not a consultation, the empty name.
    std::vector<std::string_view> asked(names.begin(), names.end());
    const std::vector<std::string_view> absent = {"C.SPI", "b", "\xC3\xA9mile.spi", "notes.txt", ""};
    asked.insert(asked.end(), absent.begin(), absent.end());
    std::vector<std::uint32_t> found(asked.size());
    entries.find_all(asked, found);
    std::set<std::uint32_t> distinct;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i]);
        EXPECT_EQ(found[i], entries.find(asked[i]));
        if (i < names.size()) {
            ASSERT_NE(found[i], FolderEntries::kNone);
            EXPECT_EQ(entries.name(found[i]), asked[i]);
            distinct.insert(found[i]);
        } else {
            EXPECT_EQ(found[i], FolderEntries::kNone);
        }
    }
    EXPECT_EQ(distinct.size(), names.size());  // each name its own entry

    // The path is the folder's and the name on disk.
    const std::uint32_t accented = entries.find("\xE9mile.spi");
    ASSERT_NE(accented, FolderEntries::kNone);
    EXPECT_EQ(entries.path_text(accented), (folder / "\xC3\xA9mile.spi").native());
    EXPECT_EQ(entries.path_text(entries.find("b.SPI")), (folder / "b.SPI").native());
}

}  // namespace
}  // namespace spiro::patients
