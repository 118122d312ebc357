// The consultation list of the selected patient and the recall of its newest consultation.
#include <gtest/gtest.h>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patients/consultation_list.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "predicted/predicted_state.h"
#include "testing/testing_state.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

// The recall hooks count how often the patient and the work mode are shown, which lets tests check
// how many recalls ran. The last two hooks are null.
class ConsultationListTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    platform::VirtualTime time;
    workstation::Workstation ws;
    int patient_shown = 0;
    int mode_shown = 0;
    RecallHooks hooks{[this](const core::ConsultationReadResult&) { ++patient_shown; },
                      [this] { ++mode_shown; }, nullptr, nullptr};

    void SetUp() override { ws.settings->tests_folder = folder.path().string(); }
    // Indexes the folder as it is, so that the rebuild does not repair names first.
    void index_as_is() {
        ASSERT_FALSE(bring_index_in_line(database_folder(ws), time, IndexRecords::read_anew).has_value());
    }
    // Rebuilds the patient list, then sets the selected entry directly, as a click would. An entry
    // of -1 means no selection.
    void rebuild_and_select(int entry) {
        ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
        ws.patients->patient_list_index = entry;
    }
};

// The three Doe files are written newest first, and Roe's file comes between them. This shows that
// `session_files` follows the consultation stamps, while `files_raw` keeps the character order of
// the names.
TEST_F(ConsultationListTest, OrderedByConsultationStampShowingTestDates) {
    test::PatientFile p;  // Doe, Jane
    // Listing order of the canonical names: "(10 Apr", "(7 Apr", "(9 Apr" (by characters), which is not
    // the order of the stamps: 7 Apr, 9 Apr, 10 Apr.
    p.stamp = {2015, 4, 10, 8, 0, 0};
    const auto newest = test::write_consultation(folder.path(), p);
    p.stamp = {2015, 4, 7, 9, 5, 3};
    const auto oldest = test::write_consultation(folder.path(), p);
    p.stamp = {2015, 4, 9, 23, 59, 59};
    core::ses middle_session = p.session();
    test::PatientFile other{"Roe", "Max"};
    test::write_consultation(folder.path(), other);
    // The middle file is written after Roe's and then rewritten in place at the same path with a
    // test date of 2 May. Its list row shows " 2 May 2015" while it still sorts by its 9 Apr
    // stamp.
    const auto middle = test::write_consultation(folder.path(), p);
    // The middle file's tests were recorded on another day than its consultation: its test date is shown.
    {
        middle_session.test_day = 2;
        middle_session.test_month = 5;
        core::StoreState store;
        ASSERT_FALSE(
            core::write_consultation_file(folder.path(), middle, middle_session, store, {}).has_value());
    }
    rebuild_and_select(0);
    ASSERT_EQ(ws.patients->patient_list.at(0).names, "Doe, Jane");

    const SessionsResult result = rebuild_sessions(ws, hooks);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(ws.patients->session_files, (std::vector<std::filesystem::path>{oldest, middle, newest}));
    EXPECT_EQ(ws.patients->session_dates,
              (std::vector<std::string>{" 7 Apr 2015", " 2 May 2015", "10 Apr 2015"}));
    EXPECT_EQ(patients::patient_consultations(ws.patients, ws.patients->patient_list.at(0)).files_raw,
              (std::vector<std::filesystem::path>{newest, oldest, middle}));
    // The newest consultation is last in stamp order, so index 2 is selected, and the caption
    // counts all three files.
    EXPECT_EQ(ws.patients->selected_consultation, 2);
    EXPECT_EQ(ws.patients->consultations_caption, "Consultations 3");

    // The newest is recalled for viewing.
    ASSERT_TRUE(result.recall && result.recall->ok());
    EXPECT_EQ(ws.session->consult_day, 10);
    EXPECT_EQ(ws.core->store.consultation_path, newest.string());
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(patient_shown, 1);
    EXPECT_EQ(mode_shown, 1);
}

// The two files share one stamp but have different names, kept as they are by `index_as_is`. Equal
// stamps keep listing order ("a" before "b"), and the last of them, `second`, is the one recalled.
TEST_F(ConsultationListTest, EqualStampsKeepListingOrderAndASingleFileIsListed) {
    test::PatientFile p;
    const auto first = test::write_consultation(folder.path(), p, "Doe a.spi");
    const auto second = test::write_consultation(folder.path(), p, "Doe b.spi");
    test::PatientFile single{"Roe", "Max"};
    const auto only = test::write_consultation(folder.path(), single);
    index_as_is();
    rebuild_and_select(0);
    ASSERT_TRUE(rebuild_sessions(ws, hooks).error.empty());
    EXPECT_EQ(ws.patients->session_files, (std::vector<std::filesystem::path>{first, second}));
    EXPECT_EQ(ws.core->store.consultation_path, second.string());

    // Entry 1 is Roe, who has one file. A single consultation is still listed.
    ws.patients->patient_list_index = 1;
    ASSERT_TRUE(rebuild_sessions(ws, hooks).error.empty());
    EXPECT_EQ(ws.patients->session_files, (std::vector<std::filesystem::path>{only}));
}

// Roe's file is named "Doe, Jane, NB", so it sorts between Doe's NA and NC files and splits Doe
// into two list entries (0 and 2) around Roe's entry (1). Both Doe entries must list both of Doe's
// files, in stamp order.
TEST_F(ConsultationListTest, PatientSplitByAnotherListsAllFilesUnderEitherEntry) {
    // Different site tags put Roe's file between Doe's two files.
    test::PatientFile p;
    const auto a = test::write_consultation(folder.path(), p, "Doe, Jane, NA.spi");
    test::PatientFile other{"Roe", "Max"};
    test::write_consultation(folder.path(), other, "Doe, Jane, NB.spi");
    p.stamp[0] = 2016;
    const auto c = test::write_consultation(folder.path(), p, "Doe, Jane, NC.spi");
    index_as_is();
    rebuild_and_select(0);
    ASSERT_EQ(ws.patients->patient_list.size(), 3u);
    for (int entry : {0, 2}) {
        ws.patients->patient_list_index = entry;
        ASSERT_TRUE(rebuild_sessions(ws, hooks).error.empty());
        EXPECT_EQ(ws.patients->session_files, (std::vector<std::filesystem::path>{a, c}));
    }
}

// An MVV consultation triggers the patient hook twice, and afterwards the store keeps the MVV test
// type and a positive predicted MVV.
TEST_F(ConsultationListTest, MvvConsultationIsRecalledTwiceWithLindallsPrediction) {
    test::PatientFile p;
    p.test_type = core::TestType::mvv;
    test::write_consultation(folder.path(), p);
    rebuild_and_select(0);
    ASSERT_TRUE(rebuild_sessions(ws, hooks).error.empty());
    EXPECT_EQ(patient_shown, 2);
    EXPECT_EQ(ws.core->store.test_type, core::TestType::mvv);
    EXPECT_GT(ws.predicted->norm.mvv_pred, 0);
}

// With no entry selected, `rebuild_sessions` reads nothing. The sentinel name shows that the
// session was not overwritten, and no hook ran.
TEST_F(ConsultationListTest, NoSelectionDoesNothing) {
    test::write_consultation(folder.path(), test::PatientFile{});
    rebuild_and_select(-1);
    ws.session->last_name = "Sentinel";
    const SessionsResult result = rebuild_sessions(ws, hooks);
    EXPECT_FALSE(result.recall.has_value());
    EXPECT_EQ(ws.session->last_name, "Sentinel");
    EXPECT_EQ(patient_shown, 0);
}

// Each flag starts set, so every reset that follows can only come from `recall_consultation`. The
// consultation written here has no tests, yet the work mode still changes to recall and is redrawn
// once.
TEST_F(ConsultationListTest, RecallClearsTheEditingStateAndRedrawsTheMode) {
    test::PatientFile p;
    const auto file = test::write_consultation(folder.path(), p);
    ws.core->editing_patient = 1;
    ws.core->store.calibration_replay = 1;
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.testing->test_type_changed = 1;
    const core::ConsultationReadResult read = recall_consultation(ws, file, hooks);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(ws.core->editing_patient, 0);
    EXPECT_EQ(ws.core->store.calibration_replay, 0);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);  // also for a consultation without tests
    EXPECT_EQ(ws.testing->test_type_changed, 0);
    EXPECT_EQ(ws.session->last_name, "Doe");
    EXPECT_EQ(mode_shown, 1);
}

}  // namespace
}  // namespace spiro::workstation
