// The compact list of listed consultation files: every text reads back as it was given, whether the name is
// kept as the end of the file's path or on its own, and a copy of a list keeps its own texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "patients/listed_consultations.h"

namespace spiro::patients {
namespace {

struct Given {
    const char* what;
    std::string head, file, name, last, first, key, company, date;
    std::string path;  // the file's path text expected: head and file
};

const std::vector<Given>& cases() {
    static const std::vector<Given> table{
        // The name is the end of the path (an ASCII name on disk): kept once.
        {"ascii name", "/data/tests/", "Doe, Jane 05031960F 7 Apr 2015.spi",
         "Doe, Jane 05031960F 7 Apr 2015.spi", "Doe", "Jane", "05031960F", "Mill", " 7 Apr 2015",
         "/data/tests/Doe, Jane 05031960F 7 Apr 2015.spi"},
        // u-umlaut: two bytes (C3 BC) on disk, one (FC) in the Windows-1252 name, so the name is kept apart.
        {"name differs from disk", "/t/", "M\xC3\xBCller.spi", "M\xFCller.spi", "M\xFCller", "J\xF6rg", "",
         "", "12 Dec 1999", "/t/M\xC3\xBCller.spi"},
        // Every field empty, a path given whole (no head).
        {"blank fields", "", "/t/Zz.spi", "Zz.spi", "", "", "", "", "", "/t/Zz.spi"},
        // A name that the path does not end with at all.
        {"unrelated name", "/t/", "a.spi", "b.spi", "B", "C", "K", "Co", " 1 Jan 2000", "/t/a.spi"},
    };
    return table;
}

void expect_reads_back(const ListedConsultations& list) {
    ASSERT_EQ(list.size(), cases().size());
    std::size_t k = 0;
    for (const ListedConsultation c : list) {
        const Given& g = cases()[k];
        SCOPED_TRACE(g.what);
        EXPECT_EQ(c.file, g.path);
        EXPECT_EQ(c.name, g.name);
        EXPECT_EQ(c.last_name, g.last);
        EXPECT_EQ(c.first_name, g.first);
        EXPECT_EQ(c.patient_key, g.key);
        EXPECT_EQ(c.company, g.company);
        EXPECT_EQ(c.test_date, g.date);
        EXPECT_EQ(c.names(), g.last + ", " + g.first);
        EXPECT_EQ(list.at(k).file, g.path);
        ++k;
    }
    EXPECT_EQ(k, cases().size());
}

TEST(ListedConsultations, EveryTextReadsBackAsGivenAndACopyKeepsItsOwn) {
    ListedConsultations list;
    list.reserve(1, 8);  // far too little: the list grows past it
    for (const Given& g : cases()) {
        list.push_back({g.file, g.name, g.last, g.first, g.key, g.company, g.date}, g.head);
    }
    expect_reads_back(list);

    const ListedConsultations copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    expect_reads_back(copy);
    EXPECT_THROW(static_cast<void>(copy.at(cases().size())), std::out_of_range);

    // A cleared list is filled again from its start.
    list.push_back({"x.spi", "x.spi", "X", "Y", "", "", ""}, "/u/");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].file, "/u/x.spi");
    EXPECT_EQ(list[0].name, "x.spi");
    EXPECT_EQ(list[0].names(), "X, Y");
}

}  // namespace
}  // namespace spiro::patients
