// Saving from the patient window on a temporary tests folder: new patients and consultations, re-saved
// consultations, and a patient's data rewritten into every consultation without losing any.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "support/file_faults.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

namespace fs = std::filesystem;

struct ReadBack {
    core::ses session;
    core::ConsultationReadResult result;
};
ReadBack read_back(const fs::path& file) {
    ReadBack r;
    core::StoreState store;
    r.result = core::read_consultation_file(file, r.session, store, core::ConsultationReadOptions{});
    return r;
}

class SavingTest : public PatientSaveFixture {
  protected:
    // A consultation with one test of `samples` samples at `rate`, a manual report and a background.
    fs::path write_with_test(const test::PatientFile& p, std::int32_t rate, const std::string& report,
                             std::string name = {}) {
        core::ses s = p.session();
        s.sample_rate = rate;
        s.reference = p.company.empty() ? "ECCS" : p.company;  // the fixture's company field names the set
        s.company.clear();
        s.test_count = 1;
        core::test_record& t = s.test(1);
        t.n_samples = 1200;
        t.samples.resize(1200);
        for (int k = 0; k < 1200; ++k) t.samples[static_cast<std::size_t>(k)] = 2048 + (k % 97) + rate;
        core::ConsultationWriteInputs inputs;
        inputs.manual_report = report;
        inputs.patient_background = "old background";
        if (name.empty()) name = consultation_path(folder.path(), s, "", month_texts(ws.texts)).name;
        const fs::path file = folder / name;
        core::StoreState store;
        EXPECT_FALSE(core::write_consultation_file(folder.path(), file, s, store, inputs).has_value());
        return file;
    }
    void index_as_is() {
        ASSERT_FALSE(bring_index_in_line(database_folder(ws), time, IndexRecords::read_anew).has_value());
    }
    // Selects patient list entry `entry` as a click in the patient list does.
    void select_patient(int entry) {
        ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
        ws.patients->patient_list_index = entry;
        const SessionsResult sessions = rebuild_sessions(ws, context.hooks);
        ASSERT_TRUE(sessions.error.empty()) << sessions.error;
        ws.core->store.patient_selected = 1;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.shown()) texts.push_back(m.text);
        return texts;
    }
};

TEST_F(SavingTest, RenamingAPatientRewritesEveryConsultationAndLosesNothing) {
    test::PatientFile p;  // Doe, Jane
    p.stamp = {2015, 4, 7, 9, 5, 3};
    const fs::path a = write_with_test(p, 335, "report A");
    p.stamp = {2016, 5, 8, 10, 0, 0};
    const fs::path b = write_with_test(p, 1000, "report B");
    p.stamp = {2017, 6, 9, 11, 0, 0};
    const fs::path c = write_with_test(p, 335, "report C");
    std::map<std::string, ReadBack> before;
    for (const fs::path& f : {a, b, c})
        before[f.filename().string().substr(11)] = read_back(f);  // after "Doe, Jane, "

    select_patient(0);
    ASSERT_EQ(ws.patients->session_files.size(), 3u);
    EXPECT_EQ(fields.background, "old background");
    fields.last_name = "Smith";
    fields.background = "new background";
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(errors());
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(errors());

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().extension() == ".spi") files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 3u);
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        ASSERT_EQ(name.substr(0, 13), "Smith, Jane, ");
        const ReadBack after = read_back(f);
        ASSERT_TRUE(after.result.ok());
        const ReadBack& old = before.at(name.substr(13));  // the same stamp
        EXPECT_EQ(after.session.last_name, "Smith");
        EXPECT_EQ(after.session.sample_rate, old.session.sample_rate);
        EXPECT_EQ(after.session.test(1).samples, old.session.test(1).samples);
        EXPECT_EQ(after.result.manual_report, old.result.manual_report);
        EXPECT_EQ(after.result.patient_background, "new background");
    }
    EXPECT_FALSE(fs::exists(a) || fs::exists(b) || fs::exists(c));
    EXPECT_EQ(ws.patients->patient_list.size(), 1u);
    EXPECT_EQ(ws.patients->patient_list[0].names, "Smith, Jane");
}

TEST_F(SavingTest, TelephoneChangeKeepsNamesAndEquationSets) {
    test::PatientFile p;
    p.company = "Knudson";  // the equation set of this consultation
    const fs::path a = write_with_test(p, 335, "A");
    p.stamp[0] = 2016;
    p.company = "ERS93";
    const fs::path b = write_with_test(p, 335, "B");
    select_patient(0);
    fields.telephone = "555 0199";
    fields.reference_index = 12;  // "ECCS-10" in the box: Save/Edit Patient keeps each consultation's set
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(errors());
    ASSERT_TRUE(fs::exists(a) && fs::exists(b));
    EXPECT_EQ(read_back(a).session.telephone, "555 0199");
    EXPECT_EQ(read_back(a).session.reference, "Knudson");
    EXPECT_EQ(read_back(b).session.reference, "ERS93");

    // The Consultations page's Save/Edit takes the Reference box into the consultation on screen (b, newest).
    fields.reference_index = 12;
    ASSERT_TRUE(save_consultation_button(context)) << ::testing::PrintToString(errors());
    EXPECT_EQ(read_back(b).session.reference, "ECCS-10");
    EXPECT_EQ(read_back(a).session.reference, "Knudson");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
}

TEST_F(SavingTest, ResavedConsultationUpdatesItsIndexRecordAndNeverTakesAnotherFile) {
    test::PatientFile jane;
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0};  // the same consultation stamp as Jane's
    const fs::path jane_file = write_with_test(jane, 335, "Jane's");
    write_with_test(max, 335, "Max's");
    ws.settings->reports_folder = (folder / "reports").string();
    select_patient(0);
    fields.company = "Quarry";
    ASSERT_TRUE(save_consultation_button(context)) << ::testing::PrintToString(errors());
    // The merge of the next rebuild keeps known records, so the company can only come from the record update.
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    EXPECT_EQ(ws.patients->listed.at(0).company, "Quarry");
    EXPECT_EQ(ws.patients->consultation_file_name,
              (folder / "reports" / (jane_file.stem().string() + ".txt")).string());

    // Re-saved under Max's identity the consultation would land on Max's file: refused, both stay.
    const auto before = test::folder_contents(folder.path());
    fields.last_name = "Roe";
    fields.first_name = "Max";
    fields.birth_day = 1;
    fields.birth_month = 12;
    fields.birth_year = 1999;
    fields.sex_index = 0;
    EXPECT_FALSE(save_consultation_button(context));
    EXPECT_NE(errors().back().find("exists and is another consultation"), std::string::npos);
    EXPECT_EQ(test::folder_contents(folder.path()), before);
    EXPECT_EQ(ws.core->store.consultation_path, jane_file.string());
}

TEST_F(SavingTest, SameFileUnderTwoNamesIsNotDeleted) {
    test::PatientFile p;
    const fs::path old_file = write_with_test(p, 335, "A");
    select_patient(0);
    fields.first_name = "Janet";
    // A case-insensitive file system shows the old and the new name as one file: a hard link stands for it.
    test::PatientFile renamed = p;
    renamed.first = "Janet";
    const fs::path new_file =
        folder / consultation_path(folder.path(), renamed.session(), "", month_texts(ws.texts)).name;
    ASSERT_EQ(::link(old_file.c_str(), new_file.c_str()), 0);
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(errors());
    EXPECT_TRUE(fs::exists(old_file));
    EXPECT_EQ(read_back(new_file).session.first_name, "Janet");
}

// A rename stopped by a write error (the consultation larger than the files the process may write; the
// rename's journal still fits) is undone, and its message gives the error as a sentence of its own, ended by
// its full stop, before the one saying that no consultation was changed.
TEST_F(SavingTest, ARenameUndoneAfterAWriteErrorSaysSoInWholeSentences) {
    test::PatientFile p;
    const fs::path old_file = write_with_test(p, 335, "A");
    const auto old_bytes = test::read_file_bytes(old_file);
    select_patient(0);
    fields.first_name = "Janet";
    {
        test::FileSizeLimit limit(20000);  // a consultation takes 30,000 bytes and more
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(save_button(context));
    }
    EXPECT_EQ(test::read_file_bytes(old_file), old_bytes);
    const std::string unchanged = " None of the patient's consultations was changed.";
    std::string told;
    for (const auto& m : messages.shown())
        if (m.text.find(unchanged) != std::string::npos) told = m.text;
    ASSERT_FALSE(told.empty()) << ::testing::PrintToString(errors());
    const std::string::size_type at = told.find(unchanged);
    ASSERT_GT(at, 0u);
    EXPECT_EQ(told[at - 1], '.') << told;
    EXPECT_EQ(told.find(".."), std::string::npos) << told;
}

TEST_F(SavingTest, TwoConsultationsOntoOneNameAreRefusedWithNothingWritten) {
    test::PatientFile p;  // two files with one stamp under names of their own
    write_with_test(p, 335, "A", "Doe one.spi");
    write_with_test(p, 335, "B", "Doe two.spi");
    index_as_is();
    select_patient(0);
    ASSERT_EQ(ws.patients->session_files.size(), 2u);
    const auto before = test::folder_contents(folder.path());
    fields.last_name = "Smith";
    EXPECT_FALSE(save_button(context));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_NE(messages.shown()[0].text.find("would both become"), std::string::npos)
        << messages.shown()[0].text;
    auto after = test::folder_contents(folder.path());
    after.erase("index.idx");
    auto expected = before;
    expected.erase("index.idx");
    EXPECT_EQ(after, expected);
}

TEST_F(SavingTest, RenameOntoAnotherPatientsFileStopsAndKeepsBoth) {
    test::PatientFile jane;
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0};  // the same consultation stamp as Jane's
    write_with_test(jane, 335, "Jane's");
    write_with_test(max, 1000, "Max's");
    select_patient(0);
    ASSERT_EQ(ws.session->last_name, "Doe");
    const auto before = test::folder_contents(folder.path());
    fields.last_name = "Roe";
    fields.first_name = "Max";
    fields.birth_day = 1;
    fields.birth_month = 12;
    fields.birth_year = 1999;
    fields.sex_index = 0;
    EXPECT_FALSE(save_button(context));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_NE(messages.shown()[0].text.find("exists and is another consultation"), std::string::npos);
    EXPECT_EQ(test::folder_contents(folder.path()), before);
}

TEST_F(SavingTest, UnreadableConsultationIsLeftUntouched) {
    test::PatientFile p;
    p.stamp[0] = 2014;
    const fs::path damaged = write_with_test(p, 335, "A");
    p.stamp[0] = 2016;
    const fs::path good = write_with_test(p, 335, "B");
    index_as_is();
    // The file is damaged after it was indexed: its record still lists it under the patient.
    const std::vector<unsigned char> damage(150, 0);
    test::write_file_bytes(damaged, damage);
    select_patient(0);
    ASSERT_EQ(ws.patients->session_files.size(), 2u);
    fields.last_name = "Smith";
    EXPECT_TRUE(save_button(context));
    EXPECT_EQ(test::read_file_bytes(damaged), damage);
    EXPECT_FALSE(fs::exists(good));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find(damaged.filename().string()), std::string::npos);
}

TEST_F(SavingTest, NewPatientSavedOnceASecondAndDuplicatesRefused) {
    new_patient_defaults(ws.session, ws.settings, ws.texts);
    show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
    fields.last_name = "Doe";
    fields.first_name = "Jane";
    ASSERT_TRUE(save_patient(context));
    const std::string name = "Doe, Jane, NP15061966M (5 Mar 2024  09H30M00).spi";
    EXPECT_TRUE(fs::exists(folder / name));
    const ReadBack saved = read_back(folder / name);
    EXPECT_EQ(saved.session.height_cm, 170);
    EXPECT_EQ(saved.session.reference, "ECCS");
    EXPECT_EQ(saved.session.ethnicity_text, "Caucasian");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);

    const auto before = test::folder_contents(folder.path());
    EXPECT_FALSE(save_patient(context));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text, (folder / name).string() + " exists. Please try again in one second");
    EXPECT_EQ(test::folder_contents(folder.path()), before);
    time.advance(platform::Milliseconds(1000));
    EXPECT_TRUE(save_patient(context));

    // Save/Edit Patient with a new patient: the same names and key in the same case are refused.
    messages.clear();
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    ws.core->store.patient_selected = 0;
    const auto listed = test::folder_contents(folder.path());
    EXPECT_FALSE(save_button(context));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              "Patient exists. Please enter a new name or select a patient from the list");
    EXPECT_EQ(test::folder_contents(folder.path()), listed);
    // Another letter case is a new patient; the patient list then groups both.
    messages.clear();
    fields.last_name = "DOE";
    time.advance(platform::Milliseconds(1000));
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(errors());
    EXPECT_EQ(ws.patients->patient_list.size(), 1u);
    EXPECT_EQ(ws.core->store.patient_selected, 1);
    EXPECT_EQ(ws.patients->session_files.size(), 3u);
}

// A new consultation written into a tests folder that cannot be flushed afterwards (written and searched, not
// read, for any user) is saved: the user is told it was written, and the store knows the file, so that the
// next save rewrites it rather than saving the consultation a second time.
TEST_F(SavingTest, ANewConsultationWhoseFolderCannotBeFlushedIsSavedAndSaysSo) {
    new_patient_defaults(ws.session, ws.settings, ws.texts);
    show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
    fields.last_name = "Doe";
    fields.first_name = "Jane";
    const fs::path file = folder / "Doe, Jane, NP15061966M (5 Mar 2024  09H30M00).spi";
    ASSERT_EQ(::chmod(folder.path().c_str(), 0300), 0);
    bool saved = false;
    {
        const test::WithoutFileModeOverride as_any_user;
        ASSERT_TRUE(as_any_user.active());
        saved = save_patient(context);
    }
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_TRUE(saved);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text.rfind(
                  file.string() + " was written, but its folder could not be flushed", 0),
              0u)
        << messages.shown()[0].text;
    EXPECT_TRUE(read_back(file).result.ok());
    EXPECT_EQ(ws.core->store.current_consultation, file.string());
    EXPECT_EQ(ws.core->store.consultation_on_disk.path, file);
    EXPECT_TRUE(core::identity_of(file) ==
                std::optional<core::FileIdentity>(ws.core->store.consultation_on_disk.identity));
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
}

TEST_F(SavingTest, CompanyFilterHidesAnEqualPatientOfAnotherCompany) {
    test::PatientFile p{"Doe", "Jane", 15, 6, 1966, 0};
    p.company = "";
    test::write_consultation(folder.path(), [&] {
        test::PatientFile mill = p;
        mill.company = "Mill";
        return mill;
    }());
    ws.patients->company_filter = "Forge";
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    ASSERT_TRUE(ws.patients->patient_list.empty());
    new_patient_defaults(ws.session, ws.settings, ws.texts);
    show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
    fields.last_name = "Doe";
    fields.first_name = "Jane";
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(errors());
    EXPECT_EQ(ws.patients->company_filter, "All");
    EXPECT_EQ(ws.patients->session_files.size(), 2u);
}

// Save/Edit Patient holds a typed height and weight to the limits the arrows keep, in the units the boxes
// show: a value outside is refused by name, its box takes the cursor and nothing is written; the nearest
// values within are saved. Inches and pounds saved: 20 x 2.54 = 50.8, + 0.5 -> 51 cm; 300 x 2.54 = 762 cm;
// 10 / 2.205 = 4.54, + 0.5 -> 5 kg; 300 / 2.205 = 136.05, + 0.5 -> 136 kg.
TEST_F(SavingTest, SaveEditPatientRefusesAHeightOrWeightOutsideTheArrowsLimits) {
    std::vector<BodyMeasure> focused;
    context.focus_measure = [&focused](BodyMeasure m) { focused.push_back(m); };
    const char* const cm = "Height must be between 50 and 300 cm. Nothing was saved.";
    const char* const in = "Height must be between 20 and 300 inches. Nothing was saved.";
    const char* const kg = "Weight must be between 10 and 300 kg. Nothing was saved.";
    const char* const lb = "Weight must be between 10 and 300 lbs. Nothing was saved.";
    struct Case {
        std::int32_t unit_type, height, weight;
        const char* refusal;  // nullptr: saved, with these metric values
        std::int32_t height_cm, weight_kg;
    };
    const Case cases[] = {
        {kMetric, 49, 70, cm, 0, 0},
        {kMetric, 50, 10, nullptr, 50, 10},
        {kMetric, 300, 300, nullptr, 300, 300},
        {kMetric, 301, 70, cm, 0, 0},
        {kMetric, 17, 70, cm, 0, 0},
        {kMetric, 170, 9, kg, 0, 0},
        {kMetric, 170, 301, kg, 0, 0},
        {kImperial, 19, 150, in, 0, 0},
        {kImperial, 20, 10, nullptr, 51, 5},
        {kImperial, 300, 300, nullptr, 762, 136},
        {kImperial, 301, 150, in, 0, 0},
        {kImperial, 67, 9, lb, 0, 0},
        {kImperial, 67, 301, lb, 0, 0},
    };
    int patient = 0;
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.unit_type) + ": " + std::to_string(c.height) + ", " + std::to_string(c.weight);
        ws.settings->unit_type = c.unit_type;
        ws.core->store.patient_selected = 0;
        new_patient_defaults(ws.session, ws.settings, ws.texts);
        show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
        fields.last_name = "Doe" + std::string(1, static_cast<char>('A' + patient++));
        fields.first_name = "Jane";
        fields.height = c.height;
        fields.weight = c.weight;
        messages.clear();
        focused.clear();
        const auto before = test::folder_contents(folder.path());
        const bool saved = save_button(context);
        if (c.refusal != nullptr) {
            EXPECT_FALSE(saved) << name;
            EXPECT_EQ(errors(), std::vector<std::string>{c.refusal}) << name;
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
            const BodyMeasure box =
                std::string(c.refusal).starts_with("Height") ? BodyMeasure::height : BodyMeasure::weight;
            EXPECT_EQ(focused, std::vector<BodyMeasure>{box}) << name;
            EXPECT_EQ(test::folder_contents(folder.path()), before) << name;
            EXPECT_EQ(ws.core->store.patient_selected, 0) << name;
            continue;
        }
        ASSERT_TRUE(saved) << name << ": " << ::testing::PrintToString(errors());
        EXPECT_TRUE(focused.empty()) << name;
        const ReadBack stored = read_back(ws.core->store.current_consultation);
        ASSERT_TRUE(stored.result.ok()) << name;
        EXPECT_EQ(stored.session.height_cm, c.height_cm) << name;
        EXPECT_EQ(stored.session.weight_kg, c.weight_kg) << name;
    }
}

// The other saves that write the boxes hold them to the same limits before anything changes: the
// Consultations page's Save/Edit, Add Consultation (which would clear the consultation's tests first) and
// Save/Edit Patient for a stored patient.
TEST_F(SavingTest, EverySaveOfTheBoxesRefusesAHeightOrWeightOutsideTheLimits) {
    std::vector<BodyMeasure> focused;
    context.focus_measure = [&focused](BodyMeasure m) { focused.push_back(m); };
    ws.settings->unit_type = kMetric;
    write_with_test(test::PatientFile{}, 335, "report");
    index_as_is();
    select_patient(0);
    ASSERT_EQ(ws.session->test_count, 1);
    const PatientWindowView no_window;
    const std::function<bool()> saves[] = {
        [this] { return save_consultation_button(context); },
        [this, &no_window] { return add_consultation(context, no_window); },
        [this] { return save_button(context); },
    };
    for (std::size_t i = 0; i < std::size(saves); ++i) {
        const bool weight = i % 2 == 1;
        fields.height = weight ? 170 : 301;
        fields.weight = weight ? 9 : 60;
        messages.clear();
        focused.clear();
        const auto before = test::folder_contents(folder.path());
        EXPECT_FALSE(saves[i]()) << i;
        EXPECT_EQ(
            errors(),
            std::vector<std::string>{weight ? "Weight must be between 10 and 300 kg. Nothing was saved."
                                            : "Height must be between 50 and 300 cm. Nothing was saved."})
            << i;
        EXPECT_EQ(focused, std::vector<BodyMeasure>{weight ? BodyMeasure::weight : BodyMeasure::height}) << i;
        EXPECT_EQ(test::folder_contents(folder.path()), before) << i;
        EXPECT_EQ(ws.session->test_count, 1) << i;
    }
}

TEST_F(SavingTest, RefusalsOfBothButtons) {
    ws.core->limited_mode = 1;
    ws.core->store.patient_selected = 1;
    fields.last_name = "Doe";
    EXPECT_FALSE(save_button(context));
    EXPECT_FALSE(save_consultation_button(context));
    EXPECT_EQ(errors(), (std::vector<std::string>{"This function is disabled in limited mode.",
                                                  "This function is disabled in limited mode."}));
    EXPECT_TRUE(fs::is_empty(folder.path()));

    ws.core->limited_mode = 0;
    ws.core->store.patient_selected = 0;
    struct AdviceCase {
        int ethnicity;
        std::string reference;
        bool advised;
    };
    for (const AdviceCase& c : {AdviceCase{1, "ECCS", true}, AdviceCase{1, "eccs", false},
                                AdviceCase{1, "ECCS-10", false}, AdviceCase{0, "ECCS", false}}) {
        SCOPED_TRACE(c.reference);
        messages.clear();
        fields.ethnicity_index = c.ethnicity;
        ws.session->reference = c.reference;
        EXPECT_FALSE(save_consultation_button(context));
        std::vector<std::string> expected;
        if (c.advised) expected.push_back("It is advisable to use ECCS-10 for African");
        expected.push_back("No patients have been selected.");
        EXPECT_EQ(errors(), expected);
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace spiro::workstation
