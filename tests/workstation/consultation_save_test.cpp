// Save of a test consultation on temporary folders, headless: the consultation and its index record, the
// results file beside the reports, the refusals and a failed write that changes nothing.
#include "workstation/consultation_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "platform/file_lock.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "testing/testing_state.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

namespace fs = std::filesystem;

class TestSaveTest : public ::testing::Test {
  protected:
    test::TempFolder data;
    platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
    platform::ScriptedMessages messages;
    Workstation ws;
    PatientFields& fields = ws.patients->edited;
    SaveContext context{ws, messages, time, RecallHooks{}, nullptr, nullptr, nullptr, nullptr, nullptr};
    int reports = 0;
    TestSaveHooks hooks{nullptr, nullptr, [this] { ++reports; }, nullptr};
    fs::path tests_folder, reports_folder;

    void SetUp() override {
        tests_folder = data / "tests";
        reports_folder = data / "reports";
        fs::create_directories(tests_folder);
        fs::create_directories(reports_folder);
        ws.core->data_folder = data.path();
        ws.settings->tests_folder = tests_folder.string();
        ws.settings->reports_folder = reports_folder.string();
        // A new patient saved from the patient window: its empty consultation, ready for testing.
        new_patient_defaults(ws.session, ws.settings, ws.texts);
        show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
        fields.last_name = "Doe";
        fields.first_name = "Jane";
        fields.sex_index = 1;
        ASSERT_TRUE(save_button(context));
        ASSERT_TRUE(close_window(context, PatientWindowView{}));  // the window closed for testing
        ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        messages.clear();
    }
    // Two accepted tests of a few samples each.
    void record_two_tests() {
        core::ses& s = ws.session;
        s.sample_rate = 335;
        for (int n = 1; n <= 2; ++n) {
            core::test_record& t = s.test(n);
            t.n_samples = 400;
            t.samples.assign(400, 2048 + n);
        }
        s.test_count = 2;
        s.next_test = 3;
    }
    fs::path spi() const { return ws.core->store.current_consultation; }
};

TEST_F(TestSaveTest, SaveWritesTheConsultationAndTheResultsFileBesideTheReports) {
    record_two_tests();
    ws.testing->toolbar.save_enabled = ws.testing->toolbar.start_enabled = 1;
    ws.patients->trends_built = 1;
    const mode_t old_mask = ::umask(022);
    const TestSaveResult saved = save_tests(context, hooks);
    ::umask(old_mask);
    ASSERT_EQ(saved.outcome, TestSaveOutcome::saved) << ::testing::PrintToString(messages.shown().size());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 0);
    EXPECT_EQ(ws.testing->toolbar.start_enabled, 0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ws.patients->trends_built, 0);  // the saved tests change the patient's trend

    // The consultation holds both tests and keeps the private mode; its index record names it.
    core::ses back;
    core::StoreState store;
    ASSERT_TRUE(core::read_consultation_file(spi(), back, store, core::ConsultationReadOptions{}).ok());
    EXPECT_EQ(back.test_count, 2);
    EXPECT_EQ(back.test(2).samples, ws.session->test(2).samples);
    struct stat st {};
    ASSERT_EQ(::stat(spi().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    ASSERT_EQ(ws.patients->listed.size(), 1u);
    EXPECT_EQ(ws.patients->listed[0].last_name, "Doe");

    // The results file: the consultation's name with ".txt" in the reports folder, 100 CR LF lines,
    // private like every file of the data folder; no flag file without a command line.
    const fs::path results = reports_folder / (spi().stem().string() + ".txt");
    EXPECT_EQ(saved.results_file, results);
    EXPECT_TRUE(saved.flag_file.empty());
    const auto bytes = test::read_file_bytes(results);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t crlf = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, 100u);
    EXPECT_EQ(text.rfind("\"Last Name\",\"Doe\"\r\n", 0), 0u);
    ASSERT_EQ(::stat(results.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saving the same consultation again replaces both files.
    ws.core->store.work_mode = core::WorkMode::testing;
    fields.manual_report = "Second save";
    ASSERT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::saved);
    const auto again = test::read_file_bytes(results);
    EXPECT_NE(std::string(again.begin(), again.end()).find("\r\nSecond save\r\n"), std::string::npos);
    std::size_t spi_files = 0;
    for (const auto& e : fs::directory_iterator(tests_folder)) spi_files += e.path().extension() == ".spi";
    EXPECT_EQ(spi_files, 1u);
}

// Post-bronchodilator tests saved: the toolbar allows only viewing, commenting and printing, and the
// Pre/Post button shows its pre picture again.
TEST_F(TestSaveTest, PostTestsSavedLeaveTheToolbarForViewingWithThePrePicture) {
    record_two_tests();
    ws.core->store.post_mode = 1;
    core::ToolbarState& bar = ws.testing->toolbar;
    bar.fvc_enabled = bar.clear_enabled = bar.pre_post_enabled = bar.start_enabled = 1;
    bar.end_test_enabled = bar.accept_enabled = bar.reject_enabled = bar.save_enabled = 1;
    bar.predicted_enabled = bar.values_enabled = bar.volume_time_enabled = 0;
    bar.comment_enabled = bar.quality_enabled = bar.print_enabled = 0;
    bar.post_look = 1;
    ASSERT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::saved);
    for (const std::uint8_t off :
         {bar.fvc_enabled, bar.clear_enabled, bar.pre_post_enabled, bar.start_enabled, bar.end_test_enabled,
          bar.accept_enabled, bar.reject_enabled, bar.save_enabled})
        EXPECT_EQ(off, 0);
    for (const std::uint8_t on : {bar.predicted_enabled, bar.values_enabled, bar.volume_time_enabled,
                                  bar.comment_enabled, bar.quality_enabled, bar.print_enabled})
        EXPECT_EQ(on, 1);
    EXPECT_EQ(bar.post_look, 0);
}

TEST_F(TestSaveTest, AFailedConsultationWriteChangesNothingElse) {
    record_two_tests();
    // The tests folder is replaced by a plain file: nothing can be written into it.
    const fs::path moved = data / "tests.moved";
    fs::rename(tests_folder, moved);
    test::write_file_bytes(tests_folder, {1});
    const TestSaveResult saved = save_tests(context, hooks);
    EXPECT_EQ(saved.outcome, TestSaveOutcome::write_failed);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(reports, 0);
    for (const auto& e : fs::directory_iterator(reports_folder)) ADD_FAILURE() << e.path();
}

// A height or weight box outside the limits the arrows keep (50-300 cm, 10-300 kg) refuses the Save with
// the patient window's message: the box is pointed at, the status line says why (no "Saving to file..."
// left standing), nothing is written and the tests stay; the nearest values within the limits are saved.
TEST_F(TestSaveTest, AHeightOrWeightOutsideTheLimitsIsRefusedAndNothingWritten) {
    record_two_tests();
    std::vector<BodyMeasure> pointed;
    context.focus_measure = [&pointed](BodyMeasure m) { pointed.push_back(m); };
    std::vector<std::string> status;
    TestSaveHooks watched{nullptr, [&status](const std::string& s) { status.push_back(s); },
                          [this] { ++reports; }, nullptr};
    struct Case {
        std::int32_t height, weight;
        BodyMeasure pointed;
        std::string message;
    };
    const Case refused[] = {
        {49, 60, BodyMeasure::height, "Height must be between 50 and 300 cm. Nothing was saved."},
        {301, 60, BodyMeasure::height, "Height must be between 50 and 300 cm. Nothing was saved."},
        {170, 9, BodyMeasure::weight, "Weight must be between 10 and 300 kg. Nothing was saved."},
        {170, 301, BodyMeasure::weight, "Weight must be between 10 and 300 kg. Nothing was saved."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.height * 1000 + c.weight);
        fields.height = c.height;
        fields.weight = c.weight;
        messages.clear();
        pointed.clear();
        status.clear();
        EXPECT_EQ(save_tests(context, watched).outcome, TestSaveOutcome::refused);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_EQ(pointed, std::vector<BodyMeasure>{c.pointed});
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), c.message);
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(ws.session->test_count, 2);
        EXPECT_FALSE(ws.testing->tests_saved);
        EXPECT_EQ(reports, 0);
        core::ses kept;
        core::StoreState store;
        ASSERT_TRUE(core::read_consultation_file(spi(), kept, store, {}).ok());
        EXPECT_EQ(kept.test_count, 0);
        EXPECT_EQ(kept.height_cm, 170);
        for (const auto& e : fs::directory_iterator(reports_folder)) ADD_FAILURE() << e.path();
    }

    fields.height = 50;
    fields.weight = 10;
    messages.clear();
    EXPECT_EQ(save_tests(context, watched).outcome, TestSaveOutcome::saved);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    core::ses saved;
    core::StoreState store;
    ASSERT_TRUE(core::read_consultation_file(spi(), saved, store, {}).ok());
    EXPECT_EQ((std::array{saved.height_cm, saved.weight_kg, saved.test_count}), (std::array{50, 10, 2}));
}

TEST_F(TestSaveTest, RefusalsAndWhereNoResultsFileGoes) {
    // No tests.
    EXPECT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::no_tests);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "No tests to save.");

    // Recall mode: only the serial and the status line.
    ws.core->store.work_mode = core::WorkMode::recall;
    std::string status;
    int serial_reads = 0;
    TestSaveHooks recall{[&] { ++serial_reads; }, [&](const std::string& s) { status = s; }, nullptr,
                         nullptr};
    EXPECT_EQ(save_tests(context, recall).outcome, TestSaveOutcome::not_testing);
    EXPECT_EQ(serial_reads, 1);
    EXPECT_EQ(status, "Saving to file...");

    // A command line of only "import": no results file and no flag file.
    ws.core->store.work_mode = core::WorkMode::testing;
    record_two_tests();
    ws.core->command_line.command_line_mode = 1;
    ws.core->command_line.param_command = "import";
    messages.clear();
    const TestSaveResult imported = save_tests(context, hooks);
    EXPECT_EQ(imported.outcome, TestSaveOutcome::saved);
    EXPECT_FALSE(imported.results_written);
    EXPECT_TRUE(messages.shown().empty());
    for (const auto& e : fs::directory_iterator(reports_folder)) ADD_FAILURE() << e.path();

    // A results folder that does not exist: one message, and the report step still runs.
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.core->command_line.param_results_file = (data / "missing" / "result.txt").string();
    ws.core->command_line.param_flag_file = (data / "flag.txt").string();
    reports = 0;
    const TestSaveResult missing = save_tests(context, hooks);
    EXPECT_EQ(missing.outcome, TestSaveOutcome::saved);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(fs::exists(data / "flag.txt"));
}

TEST_F(TestSaveTest, PracticeSystemPathsIntoTheDatabaseAreRefusedAndTheConsultationIsSavedAnyway) {
    // Another patient's consultation, indexed.
    test::PatientFile other{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    const fs::path others = test::write_consultation(tests_folder, other);
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    const auto others_bytes = test::read_file_bytes(others);

    record_two_tests();
    ws.core->command_line.command_line_mode = 1;
    ws.core->command_line.param_command = "import";
    ws.core->command_line.param_results_file = others.string();
    ws.core->command_line.param_flag_file = (tests_folder / "index.idx").string();
    const TestSaveResult saved = save_tests(context, hooks);

    EXPECT_EQ(saved.outcome, TestSaveOutcome::saved);
    EXPECT_FALSE(saved.results_written);
    EXPECT_EQ(test::read_file_bytes(others), others_bytes);
    // The index is the program's: both consultations listed in it, no flag text.
    const auto names = test::index_names(tests_folder);
    EXPECT_EQ(names.size(), 2u);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& text = messages.shown()[0].text;
    EXPECT_NE(text.find(spi().filename().string() + " was saved."), std::string::npos) << text;
    EXPECT_NE(text.find("was not written: " + others.string() + " lies in the program's tests folder"),
              std::string::npos)
        << text;
    core::ses back;
    core::StoreState store;
    ASSERT_TRUE(core::read_consultation_file(spi(), back, store, core::ConsultationReadOptions{}).ok());
    EXPECT_EQ(back.test_count, 2);
}

// A practice system's flag name longer than its folder's file system takes: the consultation is saved, the
// message says the results were not written, and the practice folder holds neither file nor a hidden copy.
// At the next Save an earlier results file there keeps its bytes.
TEST_F(TestSaveTest, AFlagFileThatCannotBeNamedLeavesNoResultsFile) {
    const test::TempFolder practice;
    const long longest = ::pathconf(practice.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 0);
    const fs::path results = practice / "result.txt";
    const fs::path flag = practice / std::string(static_cast<std::size_t>(longest) + 1, 'f');
    record_two_tests();
    ws.core->command_line.command_line_mode = 1;
    ws.core->command_line.param_results_file = results.string();
    ws.core->command_line.param_flag_file = flag.string();

    const TestSaveResult saved = save_tests(context, hooks);
    EXPECT_EQ(saved.outcome, TestSaveOutcome::saved);
    EXPECT_FALSE(saved.results_written);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              spi().string() +
                  " was saved. The results file for the practice system was not written: Cannot "
                  "write " +
                  flag.string() + ": File name too long");
    EXPECT_EQ(test::sorted_file_names(practice.path()), std::vector<std::string>{});

    test::write_file_bytes(results, {'o', 'l', 'd'});
    ws.core->store.work_mode = core::WorkMode::testing;
    messages.clear();
    EXPECT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::saved);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(test::read_file_bytes(results), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(test::sorted_file_names(practice.path()), std::vector<std::string>{"result.txt"});
}

TEST_F(TestSaveTest, FoldersRemovedSinceStartUpAreMadeAgainPrivate) {
    record_two_tests();
    fs::remove_all(tests_folder);
    fs::remove_all(reports_folder);
    const mode_t old_mask = ::umask(022);
    const TestSaveResult saved = save_tests(context, hooks);
    ::umask(old_mask);
    ASSERT_EQ(saved.outcome, TestSaveOutcome::saved);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text;
    EXPECT_TRUE(saved.results_written);
    EXPECT_TRUE(fs::is_regular_file(saved.results_file));
    for (const fs::path& folder : {tests_folder, reports_folder}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(TestSaveTest, UnderAHeldIndexLockTheMessageSaysTheConsultationWasSaved) {
    record_two_tests();
    platform::FileLock other_workstation;
    std::string lock_error;
    ASSERT_TRUE(other_workstation.try_acquire(tests_folder / "index.lock", lock_error)) << lock_error;
    const TestSaveResult saved = save_tests(context, hooks);
    other_workstation.release();

    ASSERT_EQ(saved.outcome, TestSaveOutcome::saved);
    EXPECT_TRUE(saved.results_written);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& text = messages.shown()[0].text;
    EXPECT_EQ(text.find("Nothing was changed"), std::string::npos) << text;
    EXPECT_EQ(
        text.rfind(spi().string() + " was saved, but its entry in the consultation index was not updated: "
                                    "The consultation index is in use by another workstation",
                   0),
        0u)
        << text;
    // What the message says was saved is there, and the list takes it in once the lock is free.
    EXPECT_TRUE(fs::is_regular_file(spi()));
    EXPECT_TRUE(fs::is_regular_file(saved.results_file));
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    EXPECT_EQ(ws.patients->listed.size(), 1u);
}

TEST_F(TestSaveTest, CalibrationModesHandOverToTheCalibrationSaveOnce) {
    record_two_tests();
    int calibration_saves = 0;
    TestSaveHooks calibration{nullptr, nullptr, [this] { ++reports; }, [&] { ++calibration_saves; }};
    for (const int mode : {3, 5}) {
        ws.core->store.work_mode = core::WorkMode{mode};
        ws.testing->calibration_analysed = 0;
        EXPECT_EQ(save_tests(context, calibration).outcome, TestSaveOutcome::not_testing);
        // Strokes already analysed: Save only refreshes the serial number and the status line.
        ws.testing->calibration_analysed = 1;
        save_tests(context, calibration);
    }
    EXPECT_EQ(calibration_saves, 2);
    EXPECT_EQ(reports, 0);  // no consultation, results file or report of a patient
}

TEST(SerialNumberText, EmptyUntilASerialIsRead) {
    device::DeviceSerial serial;
    EXPECT_EQ(serial_number_text(serial), "");
    serial.device_serial_bytes = {0x41, 0x42, 0x00, 0x0F, 0x39, 0x30, 0x00, 0x00};
    EXPECT_EQ(serial_number_text(serial), "AB2015 12345");
}

// A stored consultation opened for post-bronchodilator tests (Allow Post) stays open for them while the
// patient window is opened and closed; once its post tests are saved, the close leaves the program in recall
// with Start disabled (no testing mode in which nothing can start and the settings are refused), until
// Allow Post opens it again.
TEST_F(TestSaveTest, PostTestsSavedCloseTheConsultationForTestingUntilAllowPostAgain) {
    record_two_tests();
    ASSERT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::saved);
    const auto open_and_close_patient_window = [this] {
        patient_window_opened(ws);
        ASSERT_TRUE(close_window(context, PatientWindowView{}));
    };
    const auto allow_post_and_record = [this] {
        ASSERT_TRUE(allow_post(context, PatientWindowView{}));
        ws.core->store.work_mode = core::WorkMode::testing;  // the Pre/Post press that Allow Post makes
        ws.testing->toolbar.start_enabled = 1;
        core::ses& s = ws.session;
        s.test(3) = s.test(2);
        s.test(3).post = 1;
        s.test_count = 3;
        s.next_test = 4;
    };
    allow_post_and_record();
    open_and_close_patient_window();  // not yet saved: still open for post tests
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws.testing->toolbar.start_enabled, 1);

    ASSERT_EQ(save_tests(context, hooks).outcome, TestSaveOutcome::saved);
    EXPECT_EQ(ws.core->session_loaded, 0);
    open_and_close_patient_window();
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.testing->toolbar.start_enabled, 0);

    ASSERT_TRUE(allow_post(context, PatientWindowView{}));  // opened again for more post tests
    open_and_close_patient_window();
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
}

}  // namespace
}  // namespace spiro::workstation
