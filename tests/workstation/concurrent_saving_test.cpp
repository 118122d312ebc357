// Two workstations sharing one tests folder, each saving between the other's check and write: a new
// consultation never replaces a file, and a rewrite replaces only the file this workstation read.
#include <gtest/gtest.h>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "workstation/patient_saving.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;

// The other workstation's consultation of the same patient, with a test of its own.
core::ses other_workstations_consultation(const test::PatientFile& p) {
    core::ses s = p.session();
    s.reference = "ECCS";
    s.test_count = 1;
    s.test(1).n_samples = 700;
    s.test(1).samples.assign(700, 2100);
    return s;
}

// Writes the other workstation's consultation as that workstation's Save does (a new file by rename).
void other_workstation_saves(const fs::path& folder, const fs::path& file, const test::PatientFile& p) {
    core::ses s = other_workstations_consultation(p);
    core::StoreState store;
    ASSERT_FALSE(core::write_consultation_file(folder, file, s, store, core::ConsultationWriteInputs{}));
}

int test_count_of(const fs::path& file) {
    core::ses s;
    core::StoreState store;
    EXPECT_TRUE(core::read_consultation_file(file, s, store, core::ConsultationReadOptions{}).ok());
    return s.test_count;
}

bool no_temporaries(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".writing.", 0) == 0) return false;
    return true;
}

class ConcurrentSaving : public PatientSaveFixture {};

TEST_F(ConcurrentSaving, TheSecondSaverOfANewPatientInOneSecondIsToldToTryAgainAndTheFirstKeepsItsFile) {
    patients::new_patient_defaults(ws.session, ws.settings, ws.texts);
    patients::show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
    fields.last_name = "Doe";
    fields.first_name = "Jane";
    // Both workstations find the name free; the other one publishes first, just before this one does.
    const fs::path name = folder / "Doe, Jane, NP15061966M (5 Mar 2024  09H30M00).spi";
    const test::PatientFile same{"Doe", "Jane", 15, 6, 1966, 0, {2024, 3, 5, 9, 30, 0}};
    context.before_publish = [&] { other_workstation_saves(folder.path(), name, same); };
    const auto other = [&] {
        test::TempFolder elsewhere;
        other_workstation_saves(elsewhere.path(), elsewhere / "x.spi", same);
        return test::read_file_bytes(elsewhere / "x.spi");
    }();

    EXPECT_FALSE(save_patient(context));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text, name.string() + " exists. Please try again in one second");
    EXPECT_EQ(test::read_file_bytes(name), other);  // its test is there
    EXPECT_EQ(test_count_of(name), 1);
    EXPECT_TRUE(no_temporaries(folder.path()));
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);  // this one has not started testing

    // A second later the name is new and this workstation's save goes through.
    context.before_publish = nullptr;
    messages.clear();
    time.advance(platform::Milliseconds(1000));
    EXPECT_TRUE(save_patient(context));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(test::read_file_bytes(name), other);
}

TEST_F(ConcurrentSaving, ARewriteReplacesOnlyTheFileThisWorkstationRead) {
    const test::PatientFile jane{"Doe", "Jane", 5, 3, 1960, 1};
    const fs::path file = test::write_consultation(folder.path(), jane);
    ASSERT_TRUE(patients::rebuild(database_folder(ws), time, ws.patients).message().empty());
    ws.patients->patient_list_index = 0;
    ASSERT_TRUE(rebuild_sessions(ws, context.hooks).error.empty());
    ws.core->store.patient_selected = 1;
    ASSERT_EQ(ws.core->store.consultation_path, file.string());

    struct Case {
        const char* when;
        bool between_check_and_write;
    };
    for (const Case c : {Case{"before Save is pressed", false}, Case{"between check and write", true}}) {
        SCOPED_TRACE(c.when);
        messages.clear();
        // The other workstation re-saves the consultation with a test recorded there.
        if (c.between_check_and_write)
            context.before_publish = [&] { other_workstation_saves(folder.path(), file, jane); };
        else
            other_workstation_saves(folder.path(), file, jane);
        const auto theirs_before =
            c.between_check_and_write ? std::vector<unsigned char>{} : test::read_file_bytes(file);
        fields.company = "Quarry";
        EXPECT_FALSE(save_consultation_button(context));
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_NE(messages.shown().back().text.find(file.string() + " was saved by another workstation"),
                  std::string::npos)
            << messages.shown().back().text;
        EXPECT_EQ(test_count_of(file), 1);  // the other workstation's test is kept
        if (!c.between_check_and_write) {
            EXPECT_EQ(test::read_file_bytes(file), theirs_before);
        }
        EXPECT_TRUE(no_temporaries(folder.path()));
        context.before_publish = nullptr;
    }

    // Read again, the consultation is this workstation's to save.
    messages.clear();
    ASSERT_TRUE(rebuild_sessions(ws, context.hooks).error.empty());
    fields.company = "Quarry";
    EXPECT_TRUE(save_consultation_button(context)) << ::testing::PrintToString(messages.shown().size());
    EXPECT_EQ(test_count_of(file), 1);
    // And its own save leaves it the file this workstation wrote: a second save replaces it.
    EXPECT_TRUE(save_consultation_button(context));
}

}  // namespace
}  // namespace spiro::workstation
