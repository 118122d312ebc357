// Two workstations sharing one tests folder, each saving between the other's check and write: a new
// consultation never replaces a file, and a rewrite replaces only the file this workstation read. Save/Edit
// Patient rewrites the consultations the folder holds when it runs, also one the other workstation added.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "workstation/consultation_save.h"
#include "workstation/edited_patient.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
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

// A second program on the same data folder: its own Workstation, messages and patient window (as
// PatientSaveFixture's, the recall shows the patient in the record the window would show).
struct OtherProgram {
    // The data folder `data`, its tests in data/tests, its results files in data/reports.
    explicit OtherProgram(const fs::path& data, platform::VirtualTime& time) : time(time) {
        ws.core->data_folder = data;
        ws.settings->tests_folder = (data / "tests").string();
        ws.settings->reports_folder = (data / "reports").string();
    }
    platform::VirtualTime& time;
    platform::ScriptedMessages messages;
    Workstation ws;
    SaveContext context{ws,
                        messages,
                        time,
                        RecallHooks{[this](const core::ConsultationReadResult& read) {
                                        patients::show_patient(ws.session, ws.settings->unit_type, ws.texts,
                                                               ws.patients->edited, ws.patients);
                                        take_read_result(read, ws.patients->edited);
                                    },
                                    nullptr, nullptr, nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};
    const PatientWindowView window;

    // The patient window shown, its list built, and the patient of row 0 clicked.
    void select_first_patient() {
        prepare_window_show(context, window);
        rebuild_patient_list(context);
        ASSERT_FALSE(ws.patients->patient_list.empty());
        ASSERT_TRUE(select_patient(context, window, 0));
    }
};

// The patient's consultations as the folder holds them: their files and sex codes.
std::vector<std::pair<fs::path, int>> sexes_in(const fs::path& folder) {
    std::vector<std::pair<fs::path, int>> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".spi") continue;
        core::ses s;
        core::StoreState store;
        EXPECT_TRUE(core::read_consultation_file(e.path(), s, store, core::ConsultationReadOptions{}).ok());
        found.emplace_back(e.path(), s.sex);
    }
    return found;
}

// Program B selects Delta, Dan (one consultation); program A then adds a consultation for him, records a
// test and saves it; B changes Gender to Female and presses Save/Edit Patient. Both consultations are
// rewritten as female, A's keeps its test, and the list holds one Delta, Dan. (Rewriting only the file in
// B's list left A's under the male key: two patients of that name.)
TEST(SharedFolderRewrite, SaveEditPatientRewritesAConsultationTheOtherProgramAddedSinceTheSelection) {
    test::TempFolder data;
    const fs::path folder = data / "tests";
    fs::create_directories(folder);
    fs::create_directories(data / "reports");
    platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
    const test::PatientFile delta{"Delta", "Dan", 5, 3, 1960, 0};  // male
    const fs::path first = test::write_consultation(folder, delta);
    OtherProgram a(data.path(), time), b(data.path(), time);

    b.select_first_patient();
    ASSERT_EQ(b.ws.patients->session_files, std::vector<fs::path>{first});

    // A: Add Consultation for Delta, a test recorded, the toolbar's Save.
    a.select_first_patient();
    time.advance(platform::Milliseconds(2000));
    ASSERT_TRUE(add_consultation(a.context, a.window));
    ASSERT_TRUE(close_window(a.context, a.window));  // back in the main window for testing
    const fs::path added = a.ws.core->store.current_consultation;
    ASSERT_NE(added, first);
    core::test_record& t = a.ws.session->test(1);
    t.n_samples = 400;
    t.samples.assign(400, 2100);
    a.ws.session->test_count = 1;
    a.ws.session->next_test = 2;
    ASSERT_EQ(save_tests(a.context, TestSaveHooks{}).outcome, TestSaveOutcome::saved);
    ASSERT_EQ(test_count_of(added), 1);

    // B: Gender to Female, Save/Edit Patient.
    patients::PatientFields typed = b.ws.patients->edited;
    ASSERT_EQ(typed.sex_index, 0);
    typed.sex_index = 1;
    take_typed_patient(b.ws, typed);
    b.messages.clear();
    ASSERT_TRUE(save_and_show(b.context, b.window, save_button));

    const auto files = sexes_in(folder);
    ASSERT_EQ(files.size(), 2u);
    int recorded_tests = 0;
    for (const auto& [file, sex] : files) {
        EXPECT_EQ(sex, 1) << file;  // female, the other program's consultation too
        recorded_tests += test_count_of(file);
    }
    EXPECT_EQ(recorded_tests, 1);  // A's test is in its rewritten consultation
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(added));  // the key is in the name: both are written under the female key
    patients::PatientsState listed;
    ASSERT_TRUE(patients::rebuild(database_folder(b.ws), time, listed).message().empty());
    ASSERT_EQ(listed.patient_list.size(), 1u);
    EXPECT_EQ(listed.patient_list[0].last_name, "Delta");
    EXPECT_EQ(b.ws.patients->session_files.size(), 2u);  // B's list shows both now
}

// A consultation the other program deleted since the selection is not looked for; with none of the
// patient's consultations left in the folder the save is refused and writes nothing.
TEST(SharedFolderRewrite, SaveEditPatientTakesNoConsultationTheFolderNoLongerHolds) {
    test::TempFolder data;
    const fs::path folder = data / "tests";
    fs::create_directories(folder);
    platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
    const fs::path older = test::write_consultation(folder, test::PatientFile{"Delta", "Dan", 5, 3, 1960, 0});
    const fs::path newer = test::write_consultation(
        folder, test::PatientFile{"Delta", "Dan", 5, 3, 1960, 0, {2016, 4, 7, 9, 5, 3}});
    OtherProgram b(data.path(), time);
    b.select_first_patient();
    ASSERT_EQ(b.ws.patients->session_files.size(), 2u);
    patients::PatientFields typed = b.ws.patients->edited;
    typed.telephone = "555 0101";
    take_typed_patient(b.ws, typed);

    // The other program deletes the older consultation: the newer one alone is rewritten.
    fs::remove(older);
    b.messages.clear();
    ASSERT_TRUE(save_button(b.context));
    for (const auto& shown : b.messages.shown())
        EXPECT_EQ(shown.text.find("could not be read"), std::string::npos) << shown.text;
    ASSERT_EQ(sexes_in(folder).size(), 1u);
    core::ses back;
    core::StoreState store;
    ASSERT_TRUE(core::read_consultation_file(newer, back, store, core::ConsultationReadOptions{}).ok());
    EXPECT_EQ(back.telephone, "555 0101");

    // And the newer one too: nothing of the patient is left, the save says so and writes nothing.
    fs::remove(newer);
    b.messages.clear();
    EXPECT_FALSE(save_button(b.context));
    ASSERT_FALSE(b.messages.shown().empty());
    EXPECT_EQ(b.messages.shown().front().text,
              "No consultation of Delta, Dan is in " + folder.string() + " now. Nothing was saved.");
    EXPECT_TRUE(sexes_in(folder).empty());
}

}  // namespace
}  // namespace spiro::workstation

namespace spiro::workstation {
namespace {

std::vector<std::string> spi_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".spi") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Program B renames Delta, Dan to Delta, Don; just before B publishes its first new file, the other program
// saves a third consultation for Delta, Dan. The rename lists the folder again after its rewrite and takes
// that one too: when it reports success no consultation is left under the old name.
TEST(SharedFolderRewrite, AConsultationSavedWhileTheRenameRunsIsRenamedWithTheRest) {
    test::TempFolder data;
    const fs::path folder = data / "tests";
    fs::create_directories(folder);
    platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
    const test::PatientFile dan{"Delta", "Dan", 5, 3, 1960, 0};
    test::write_consultation(folder, dan);
    test::write_consultation(folder, test::PatientFile{"Delta", "Dan", 5, 3, 1960, 0, {2016, 4, 7, 9, 5, 3}});
    OtherProgram b(data.path(), time);
    b.select_first_patient();
    patients::PatientFields typed = b.ws.patients->edited;
    typed.first_name = "Don";
    take_typed_patient(b.ws, typed);
    int publishes = 0;
    b.context.before_publish = [&] {
        if (++publishes == 1)
            other_workstation_saves(folder, folder / "Delta, Dan, NP05031960M (1 May 2017  10H00M00).spi",
                                    test::PatientFile{"Delta", "Dan", 5, 3, 1960, 0, {2017, 5, 1, 10, 0, 0}});
    };
    b.messages.clear();
    ASSERT_TRUE(save_button(b.context)) << ::testing::PrintToString(b.messages.shown().size());
    EXPECT_EQ(publishes, 3);  // two listed first, the one saved meanwhile after
    EXPECT_EQ(spi_names(folder),
              (std::vector<std::string>{"Delta, Don, NP05031960M (1 May 2017  10H00M00).spi",
                                        "Delta, Don, NP05031960M (7 Apr 2015  09H05M03).spi",
                                        "Delta, Don, NP05031960M (7 Apr 2016  09H05M03).spi"}));
    EXPECT_EQ(test_count_of(folder / "Delta, Don, NP05031960M (1 May 2017  10H00M00).spi"), 1);  // its test
    EXPECT_FALSE(fs::exists(folder / "rename.journal"));
    ASSERT_EQ(b.ws.patients->patient_list.size(), 1u);
    EXPECT_EQ(b.ws.patients->session_files.size(), 3u);
}

// A rename stopped half-way by a program without a journal left both names: Delta, Dan's two files and Delta,
// Don's copy of the first one. Renaming Delta, Dan to Delta, Don again takes that copy for the same
// consultation and ends with one patient of two consultations; a file under the new name that holds other
// tests is still refused.
TEST(SharedFolderRewrite, AFileUnderTheNewNameHoldingTheSameConsultationIsTakenNotRefused) {
    for (const bool same_tests : {true, false}) {
        SCOPED_TRACE(same_tests ? "the same consultation" : "another consultation");
        test::TempFolder data;
        const fs::path folder = data / "tests";
        fs::create_directories(folder);
        platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
        const test::PatientFile dan{"Delta", "Dan", 5, 3, 1960, 0};
        test::write_consultation(folder,
                                 test::PatientFile{"Delta", "Dan", 5, 3, 1960, 0, {2016, 4, 7, 9, 5, 3}});
        // The first consultation with a test, and its copy under the new name.
        const fs::path first = folder / "Delta, Dan, NP05031960M (7 Apr 2015  09H05M03).spi";
        const fs::path copy = folder / "Delta, Don, NP05031960M (7 Apr 2015  09H05M03).spi";
        other_workstation_saves(folder, first, dan);
        test::PatientFile don = dan;
        don.first = "Don";
        if (same_tests) {
            other_workstation_saves(folder, copy, don);
        } else {
            test::write_consultation(folder, don, copy.filename().string());  // no test
        }
        OtherProgram b(data.path(), time);
        prepare_window_show(b.context, b.window);
        rebuild_patient_list(b.context);
        ASSERT_EQ(b.ws.patients->patient_list.size(), 2u);
        ASSERT_EQ(b.ws.patients->patient_list[0].first_name, "Dan");
        ASSERT_TRUE(select_patient(b.context, b.window, 0));
        patients::PatientFields typed = b.ws.patients->edited;
        typed.first_name = "Don";
        take_typed_patient(b.ws, typed);
        b.messages.clear();
        const bool saved = save_button(b.context);
        if (!same_tests) {
            EXPECT_FALSE(saved);
            ASSERT_FALSE(b.messages.shown().empty());
            EXPECT_EQ(b.messages.shown()[0].text,
                      copy.string() + " exists and is another consultation. Nothing was saved.");
            EXPECT_EQ(spi_names(folder).size(), 3u);
            EXPECT_EQ(test_count_of(copy), 0);
            continue;
        }
        ASSERT_TRUE(saved) << b.messages.shown().front().text;
        EXPECT_EQ(spi_names(folder),
                  (std::vector<std::string>{copy.filename().string(),
                                            "Delta, Don, NP05031960M (7 Apr 2016  09H05M03).spi"}));
        EXPECT_EQ(test_count_of(copy), 1);
        ASSERT_EQ(b.ws.patients->patient_list.size(), 1u);
        EXPECT_EQ(b.ws.patients->patient_list[0].first_name, "Don");
    }
}

}  // namespace
}  // namespace spiro::workstation
