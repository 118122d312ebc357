// Each patient's consultations, oldest first: the list of one patient list entry, and the lists of every
// entry grouped in one pass.
#include "patients/consultation_list.h"

#include <gtest/gtest.h>

#include "patients/database_fixture.h"
#include "patients/patient_list.h"

namespace spiro::patients {
namespace {

std::vector<std::string> names_of(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.filename().string());
    return names;
}

// Entry p's consultations of `lists` as the paths and dates they name in `state.listed`.
struct Named {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> dates;
};
Named named(const PatientsState& state, const EveryPatientConsultations& lists, std::size_t p) {
    Named n;
    for (const std::uint32_t position : lists.of_entry(p)) {
        n.files.emplace_back(state.listed[position].file);
        n.dates.emplace_back(state.listed[position].test_date);
    }
    return n;
}

// Jane Doe born 5 Mar 1960 three times (once in capitals), consulted in 2015, 2014 and 2016; a Jane Doe of
// another birth date; Max Roe of another company. Every entry's list is the one patient_consultations gives
// it, oldest first by the consultation's stamp; the filtered-out patient gets no list.
TEST(EveryPatientConsultations, EachEntryGetsItsPatientsFilesOldestFirst) {
    test::TempFolder folder;
    test::PatientFile jane_2015;  // Doe, Jane, 7 Apr 2015 09:05:03
    test::PatientFile jane_2014{"DOE", "JANE", 5, 3, 1960, 1, {2014, 12, 24, 18, 0, 0}};
    test::PatientFile jane_2016{"Doe", "Jane", 5, 3, 1960, 1, {2016, 1, 2, 3, 4, 5}};
    test::PatientFile other_jane{"Doe", "Jane", 6, 3, 1960, 1, {2015, 1, 1, 8, 0, 0}};
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    max.company = "Forge";
    for (test::PatientFile* p : {&jane_2015, &jane_2014, &jane_2016, &other_jane})
        p->company = "Mill";
    const auto name_of = [&](const test::PatientFile& p) {
        return test::write_consultation(folder.path(), p).filename().string();
    };
    const std::vector<std::string> janes = {name_of(jane_2014), name_of(jane_2015), name_of(jane_2016)};
    const std::string other = name_of(other_jane);
    const std::string roe = name_of(max);
    platform::VirtualTime time;
    PatientsState state;
    ASSERT_TRUE(rebuild(test::database_in(folder.path()), time, state).message().empty());

    for (const char* filter : {"All", "mill"}) {
        SCOPED_TRACE(filter);
        state.company_filter = filter;
        group_patients(state, "All");
        const EveryPatientConsultations lists = every_patient_consultations(state);
        ASSERT_EQ(lists.entries(), state.patient_list.size());
        EXPECT_TRUE(lists.error().empty());
        for (std::size_t p = 0; p < lists.entries(); ++p) {
            const PatientConsultations one = patient_consultations(state, state.patient_list[p]);
            EXPECT_EQ(named(state, lists, p).files, one.files) << p;
            EXPECT_EQ(named(state, lists, p).dates, one.dates) << p;
        }
        ASSERT_GE(lists.entries(), 2u);
        EXPECT_EQ(names_of(named(state, lists, 0).files), janes);
        EXPECT_EQ(named(state, lists, 0).dates,
                  (std::vector<std::string>{"24 Dec 2014", " 7 Apr 2015", " 2 Jan 2016"}));
        EXPECT_EQ(names_of(named(state, lists, 1).files), std::vector<std::string>{other});
    }
    EXPECT_EQ(state.patient_list.size(), 2u);  // "mill": Max Roe left out
    state.company_filter = "All";
    group_patients(state, "All");
    const EveryPatientConsultations all = every_patient_consultations(state);
    ASSERT_EQ(all.entries(), 3u);
    EXPECT_EQ(names_of(named(state, all, 2).files), std::vector<std::string>{roe});
}

}  // namespace
}  // namespace spiro::patients
