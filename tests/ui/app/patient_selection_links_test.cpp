// What selecting a patient or a consultation in the patient window does to the other windows of the running
// program: the report window closes, a hand-picked best-test choice is forgotten, the main graph draws the
// recalled tests (labels, thumbnails, markers), the values window and the composite window show the store
// again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <functional>
#include <vector>

#include "app/shell.h"
#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/data_folder.h"
#include "patients/consultation_name.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/device/status_bar_view.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "ui/testing/values_window.h"
#include "workstation/patient_recall.h"
#include "workstation/status_texts.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using PatientSelectionLinks = StartedShellTest;

using namespace std::chrono_literals;

void click_row(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), row);
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
}

TEST_F(PatientSelectionLinks, SelectionClosesTheReportAndRedrawsTheMainWindow) {
    const std::unique_ptr<core::ses> recorded = recorded_consultation();
    ASSERT_EQ(recorded->test_count, 2);

    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded, {2024, 5, 6});
    write_consultation_at(tests, *recorded, {2024, 6, 7});

    testing::MainGraph& graph = shell->main_window().main_graph();
    ASSERT_TRUE(graph.main_surface().has_size());
    const testing::GraphScale scale = graph.scale();
    graph.main_surface().log_texts(true);
    std::string composite_caption;
    QWidget* composite = shell->window("Form12");
    auto* values = dynamic_cast<testing::ValuesWindow*>(shell->window("Form10"));
    ASSERT_NE(values, nullptr);

    // The report and composite windows open.
    const auto windows_open = [&] {
        shell->window("Form20")->show();
        ws.testing->vt_window_shown = 1;
        composite->setWindowTitle(QString());
        graph.main_surface().drawn_texts().clear();
    };

    values->show();  // built from the empty store
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();  // lists the stored patient
    windows_open();
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
    ASSERT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.session->consult_month, 6);  // the newest consultation is recalled
    EXPECT_FALSE(shell->window("Form20")->isVisible());
    EXPECT_EQ(composite->windowTitle(), "Volume versus Time composite/MVV spirogram");
    // The main graph shows the recalled tests: each test's time label in its row (test 1 at 630 units,
    // row top 45.4 + 32 = 77.4; test 2 at 3 * 45.4 + 32 = 168.2) and the rank-1 markers.
    const auto label_at = [&](double x, double y, const std::string& text) {
        for (const auto& t : graph.main_surface().drawn_texts())
            if (t.x == scale.px(x) && t.y == scale.py(y) && t.text == text) return true;
        return false;
    };
    EXPECT_TRUE(label_at(630, 77.4, ws.session->test(1).time_text));
    EXPECT_TRUE(label_at(630, 168.2, ws.session->test(2).time_text));
    ASSERT_GT(ws.session->rank1_pre_test, 0);
    const int slot = 2 * ws.session->rank1_pre_test - 1;
    const int k = 2 * ws.session->rank1_pre_test - 1;
    EXPECT_EQ(graph.main_surface().pixel(scale.px(664) + 10, scale.py(45.4 * k - 15)), 0xFFFF00U) << slot;

    // Another consultation of the same patient: the report closes, the values window and the composite
    // show the consultation now in the store.
    windows_open();
    const auto values_before = values->table().cells;  // selecting the patient left them as they were
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox2")), 0);
    EXPECT_EQ(ws.session->consult_month, 5);
    EXPECT_FALSE(shell->window("Form20")->isVisible());
    EXPECT_EQ(composite->windowTitle(), "Volume versus Time composite/MVV spirogram");
    EXPECT_TRUE(label_at(630, 77.4, ws.session->test(1).time_text));
    EXPECT_NE(values->table().cells, values_before);
}

// A recall from the patient window redraws the main window's mode header once the mode is recall, also
// when the program was in a calibration mode before (the recall leaves it).
TEST_F(PatientSelectionLinks, ARecallDrawsTheHeaderInRecallMode) {
    const std::unique_ptr<core::ses> recorded = recorded_consultation();
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded, {2024, 5, 6});
    std::vector<core::WorkMode> headers;  // the work mode at each drawing of the header
    std::function<void()>& show_mode = shell->main_window().main_graph().hooks().show_mode;
    show_mode = [&headers, this, drawn = show_mode] {
        headers.push_back(ws.core->store.work_mode);
        if (drawn) drawn();
    };
    ws.core->store.work_mode = core::WorkMode::quick_calibration;
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
    ASSERT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), core::WorkMode::recall);
}

// The manoeuvre button names the test type the program is in: a recalled MVV consultation reads "MVV", and
// Add Consultation after it (a new consultation is an FVC one) reads "FVC" with the header, before and after
// the window closes.
TEST_F(PatientSelectionLinks, TheTestTypeButtonFollowsARecallAndANewConsultation) {
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded_consultation(), {2024, 5, 6}, core::TestType::mvv);
    testing::MainGraph& graph = shell->main_window().main_graph();
    graph.main_surface().log_texts(true);
    const auto last_header = [&graph] {
        std::string header;
        for (const auto& t : graph.main_surface().drawn_texts())
            if (t.text.rfind("Mode:", 0) == 0) header = t.text;
        return header;
    };
    QToolButton* button = shell->main_window().toolbar_panel().button(QStringLiteral("SpeedButton10"));
    ASSERT_NE(button, nullptr);

    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
    ASSERT_EQ(ws.core->store.test_type, core::TestType::mvv);
    EXPECT_EQ(last_header(), "Mode: Recall: MVV ");
    EXPECT_EQ(button->text(), "MVV");

    time.advance(2s);
    auto* add = patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.core->store.test_type, core::TestType::fvc);
    EXPECT_EQ(button->text(), "FVC");
    patient->close();
    EXPECT_EQ(last_header(), "Mode: Testing: FVC Pre");
    EXPECT_EQ(button->text(), "FVC");
}

// The Manual Report group's caption names the recalled consultation's first test time; Add Consultation
// gives the new, empty consultation "Manual Report No Test" (the text, a space, "No Test"), and choosing the
// recorded consultation again brings its test time back, the same after a second Add Consultation.
TEST_F(PatientSelectionLinks, AddConsultationCaptionsTheManualReportWithNoTest) {
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    // Stored under her patient key, so that the consultation Add Consultation makes is listed with it.
    std::unique_ptr<core::ses> recorded = recorded_consultation();
    recorded->patient_key = patients::patient_key(*recorded);
    write_consultation_at(tests, *recorded, {2023, 5, 6});  // before the clock's today
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();
    auto* caption = patient->findChild<QGroupBox*>(QStringLiteral("GroupBox4"));
    auto* add = patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
    auto* consultations = patient->findChild<QListWidget*>(QStringLiteral("ListBox2"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(add, nullptr);
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        click_row(consultations, 0);  // the recorded consultation of 6 May 2023, the oldest in the list
        ASSERT_EQ(ws.session->test_count, 2);
        const std::string time_text = ws.session->test(1).time_text;
        ASSERT_FALSE(time_text.empty());
        EXPECT_EQ(caption->title().toStdString(), "Manual Report    Test Time: " + time_text);

        time.advance(2s);
        add->click();
        ASSERT_EQ(ws.session->test_count, 0);
        EXPECT_EQ(consultations->count(), round + 1);
        EXPECT_EQ(caption->title().toStdString(), "Manual Report No Test");
    }
}

// Post-bronchodilator tests added to a recalled consultation (Allow Post) and saved: opening and closing the
// patient window leaves the program in recall with Start disabled, and the Toolbox opens (it refused with
// "Unable to change settings while test in progress." in a testing mode nothing could start).
TEST_F(PatientSelectionLinks, AfterSavedPostTestsThePatientWindowsCloseLeavesRecallAndTheToolboxOpens) {
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded_consultation(), {2024, 5, 6});
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
    ASSERT_EQ(ws.session->test_count, 2);
    auto* allow_post = patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton22"));
    ASSERT_NE(allow_post, nullptr);
    allow_post->click();
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    patient->close();
    // A post test recorded and accepted: the second pre test blown again after the bronchodilator.
    core::ses& s = ws.session;
    s.test(3) = s.test(2);
    s.test(3).post = 1;
    s.test_count = 3;
    s.next_test = 4;
    ws.testing->toolbar.save_enabled = 1;
    messages.clear();
    shell->workflow()->press("SpeedButton14");  // Save
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::recall);

    shell->workflow()->press("SpeedButton11");  // the patient window, opened and closed
    ASSERT_TRUE(patient->isVisible());
    patient->close();
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_FALSE(ws.testing->toolbar.start_enabled);
    messages.clear();
    shell->workflow()->press("SpeedButton2");  // Toolbox
    EXPECT_TRUE(shell->window("Form13")->isVisible());
    for (const auto& m : messages.shown())
        EXPECT_NE(m.text, "Unable to change settings while test in progress.");
}

// Deleting the recalled patient leaves no consultation: the header no longer names the deleted patient's
// manoeuvre but reads as recall mode with no test ("Mode: Recall" + ": " + "No Test").
TEST_F(PatientSelectionLinks, DeletingTheRecalledPatientLeavesTheHeaderWithNoTest) {
    const std::unique_ptr<core::ses> recorded = recorded_consultation();
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    write_consultation_at(tests, *recorded, {2024, 5, 6});
    testing::MainGraph& graph = shell->main_window().main_graph();
    graph.main_surface().log_texts(true);
    const auto last_header = [&graph] {
        std::string header;
        for (const platform::Surface::DrawnText& t : graph.main_surface().drawn_texts())
            if (t.text.rfind("Mode: ", 0) == 0) header = t.text;
        return header;
    };
    auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
    patient->show();
    click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
    ASSERT_EQ(ws.session->test_count, 2);
    ws.testing->test_type_changed = 1;  // as the window's closing leaves it after a recall
    ASSERT_EQ(last_header(), "Mode: Recall: FVC ");

    graph.main_surface().drawn_texts().clear();
    messages.answer_next(platform::Answer::Yes);
    patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();  // Delete Patient
    ASSERT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(last_header(), "Mode: Recall: No Test");
}

// A test recorded for the recalled patient and accepted ("Test Accepted" on the status line), then the
// patient deleted with the held test: the status line no longer tells of it. A status line telling of
// something else than a test is left as it is.
TEST_F(PatientSelectionLinks, DeletingThePatientOfAHeldTestEmptiesTheStatusLinesAcceptedTest) {
    const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
    std::filesystem::create_directories(tests);
    for (const bool held_test : {true, false}) {
        SCOPED_TRACE(held_test ? "a held test" : "another status");
        write_consultation_at(tests, *recorded_consultation(), {2024, 5, 6});
        auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
        patient->show();
        click_row(patient->findChild<QListWidget*>(QStringLiteral("ListBox1")), 0);
        ASSERT_EQ(ws.session->test_count, 2);
        if (held_test) {
            // Test 3 recorded and waiting for a decision; Accept keeps it.
            ws.core->store.work_mode = core::WorkMode::testing;
            ws.session->test(3) = ws.session->test(2);
            ws.session->next_test = 3;
            ws.testing->awaiting_accept = 1;
            ws.testing->toolbar.accept_enabled = 1;
            shell->workflow()->press("SpeedButton4");  // Accept
            ASSERT_EQ(ws.session->test_count, 3);
            ASSERT_EQ(ws.device->link.status_bar.static_text3, "Test Accepted");
        } else {
            workstation::show_status_line(ws, "Spirometer Ready");
        }
        messages.clear();
        messages.answer_next(platform::Answer::Yes);
        patient->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();  // Delete Patient
        ASSERT_EQ(ws.session->test_count, 0);
        shell->main_window().status_bar_view().show_state(ws.device->link);
        const QString shown = shell->main_window().findChild<QLabel*>(QStringLiteral("StaticText3"))->text();
        EXPECT_EQ(shown, held_test ? QString() : QStringLiteral("Spirometer Ready"));
        patient->close();
    }
}

}  // namespace
}  // namespace spiro::app
