// Which consultation the running program's tests land in, and that the patient window's actions keep the
// tests recorded and not yet saved: a patient clicked in the list after consultations made and saved today
// recalls the newest of them; Save/Edit Patient and the Consultations page's Save/Edit with accepted tests
// leave them in the session with Save enabled, and the toolbar's Save then writes them with the results file
// and the pages (until then no consultation file holds them); a height mended after a refused Save keeps the
// tests across a page change; another consultation or patient chosen, or Add Consultation, over them asks the
// Patient button's question first.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patient_window_shell.h"
#include "patients/consultation_name.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "user_input.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Answer;

class RecordedTestsLanding : public StartedShellTest {
  protected:
    RecordedTestsLanding() {
        tests = workstation::database_folder(ws).tests_folder;
        fs::create_directories(tests);
    }

    // A stored consultation of "Delta, `first`" of `day` at 9 o'clock with two tests.
    void seed(std::array<int, 3> day, const std::string& first = "Dan") {
        auto s = recorded_consultation();
        s->last_name = "Delta";
        s->first_name = first;
        s->sex = 0;
        s->patient_key = patients::patient_key(*s);
        write_consultation_at(tests, *s, day);
    }

    void click(const char* name) { in_patient_window<QAbstractButton>(name)->click(); }

    // The main window's Patient button; with tests not yet saved it asks "Current test not saved. Do you
    // wish to continue?" and Yes opens the window.
    void open_patient_window() {
        messages.clear();
        if (!ws.testing->tests_saved) messages.answer_next(Answer::Yes);
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
    }

    // The patient listed as `names` clicked in the Patient page's list.
    void click_patient(const std::string& names) {
        QListWidget* list = in_patient_window<QListWidget>("ListBox1");
        const auto found = list->findItems(QString::fromStdString(names), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << names;
        list->setCurrentItem(found[0]);
        emit list->itemClicked(found[0]);
    }

    // Start, a blow, End and Accept, as the workflow leaves them: the tests in the session, each test's two
    // best curves shown on the graphs (as Accept shows them), Save enabled, the tests not saved.
    void blow_and_accept() {
        accept_recorded_tests(ws);
        for (std::size_t slot = 0; slot < 2 * kRecordedTests; ++slot) ws.core->store.curve_shown[slot] = 1;
    }
    static constexpr std::size_t kRecordedTests = 2;  // what take_recorded_tests records

    // The toolbar's Save, with the report window it shows closed again.
    void press_save() {
        messages.clear();
        press_toolbar("SpeedButton14");
        ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        if (auto* report = shell->window<report::ReportWindow>()) report->close();
    }

    // Add Consultation, Close, a blow accepted and Save, `seconds` after the step before.
    void add_blow_and_save(std::chrono::seconds seconds) {
        time.advance(seconds);
        open_patient_window();
        if (HasFatalFailure()) return;
        click("SpeedButton1");  // Add Consultation
        click("SpeedButton7");  // Close
        ASSERT_FALSE(patient_window()->isVisible());
        ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        blow_and_accept();
        press_save();
    }

    // Files of the reports folder whose names end in `ending`.
    std::vector<fs::path> reports_ending(const std::string& ending) const {
        std::vector<fs::path> files;
        const fs::path reports = home.path() / "spirometer" / "reports";
        if (!fs::exists(reports)) return files;
        for (const auto& e : fs::directory_iterator(reports))
            if (e.path().filename().string().ends_with(ending)) files.push_back(e.path());
        return files;
    }

    // "Delta, Anna" stored on 1 Jan 2020 and 2022, selected; Add Consultation, Close; a blow accepted and
    // not saved; the Patient button answered Yes. The window is open on her.
    void accepted_blow_then_patient_window() {
        seed({2020, 1, 1}, "Anna");
        seed({2022, 1, 1}, "Anna");
        open_patient_window();
        click_patient("Delta, Anna");
        time.advance(60s);
        click("SpeedButton1");  // Add Consultation: 5 Mar 2024 9:31:00
        click("SpeedButton7");  // Close
        ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        blow_and_accept();
        open_patient_window();
        if (HasFatalFailure()) return;
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Current test not saved. Do you wish to continue?");
        messages.clear();
    }

    // The recorded tests are still the session's, in testing with Save enabled, their curves still shown on
    // the graphs, after the window closed.
    void expect_tests_kept() {
        EXPECT_EQ(ws.session->test_count, 2);
        for (std::size_t slot = 0; slot < 2 * kRecordedTests; ++slot)
            EXPECT_EQ(ws.core->store.curve_shown[slot], 1) << "graph slot " << slot + 1;
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
        EXPECT_FALSE(ws.testing->tests_saved);
    }

    // After the toolbar's Save: the consultation made by Add Consultation, under `stem`, holds the two tests
    // and `reference`, and its results file and report page were written.
    void expect_saved_whole(const std::string& stem, const std::string& reference) {
        const fs::path file = tests / (stem + ".spi");
        ASSERT_TRUE(fs::exists(file)) << file;
        const core::ses saved = read_stored_consultation(file);
        EXPECT_EQ(saved.test_count, 2);
        EXPECT_EQ(saved.reference, reference);
        EXPECT_EQ(reports_ending(stem + ".txt").size(), 1u) << "results file";
        EXPECT_EQ(reports_ending(stem + "1.jpg").size(), 1u) << "report page";
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    }

    std::vector<fs::path> consultations() const { return consultation_files_in(tests); }

    // The consultation Add Consultation made in accepted_blow_then_patient_window.
    fs::path added_consultation() const {
        return tests / "Delta, Anna, NP05031960M (5 Mar 2024  09H31M00).spi";
    }

    // A mouse click on entry `row` of the list `name` of the patient window, on the page that shows it.
    void click_entry(const char* name, int row) {
        QListWidget* list = in_patient_window<QListWidget>(name);
        in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(name == std::string("ListBox1") ? 0 : 1);
        const QRect rect = list->visualItemRect(list->item(row));
        mouse_click(list->viewport(), rect.center());
    }

    // Only the Patient button's question was asked.
    void expect_tests_question() {
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Current test not saved. Do you wish to continue?");
        messages.clear();
    }

    // The held tests as they were after No: still the session's, in testing with Save enabled, the
    // consultation they were recorded for still selected and shown; `files` consultation files in all.
    void expect_all_as_it_was(std::size_t files = 3) {
        EXPECT_EQ(ws.session->test_count, 2);
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
        EXPECT_EQ(fs::path(ws.core->store.current_consultation), added_consultation());
        EXPECT_EQ(ws.patients->selected_consultation, 2);
        EXPECT_EQ(in_patient_window<QListWidget>("ListBox2")->currentRow(), 2);
        EXPECT_EQ(ws.session->consult_year, 2024);
        EXPECT_EQ(consultations().size(), files);
    }

    fs::path tests;
};

// "Delta, Dan" stored on 1 Jan 2020, 2022 and 2024; three consultations added and saved today, 41, 42 and 83
// seconds apart: 9:30:41, 9:31:23 and 9:32:46 (the virtual clock starts at 5 Mar 2024 9:30:00). A click on
// the patient recalls the newest, 9:32:46, whose tests a post test would join, never the one of 1 Jan 2024.
TEST_F(RecordedTestsLanding, APatientClickedAfterThreeSavesRecallsTheNewestConsultation) {
    seed({2020, 1, 1});
    seed({2022, 1, 1});
    seed({2024, 1, 1});
    open_patient_window();
    click_patient("Delta, Dan");
    patient_window()->close();
    for (auto k : {41s, 42s, 83s}) {
        add_blow_and_save(k);
        if (HasFatalFailure()) return;
    }
    ASSERT_EQ(consultations().size(), 6u);

    open_patient_window();
    click_patient("Delta, Dan");
    const fs::path recalled = ws.core->store.current_consultation;
    EXPECT_NE(recalled.filename().string().find("(5 Mar 2024  09H32M46)"), std::string::npos) << recalled;
    EXPECT_EQ(ws.patients->selected_consultation, 5);
    EXPECT_EQ(ws.session->consult_minute, 32);
    EXPECT_EQ(ws.session->consult_second, 46);
}

// A blow accepted, then Save/Edit Patient renaming Anna to Annie: every consultation is renamed, and the blow
// stays the session's with Save enabled (it was dropped: the newest, empty consultation was recalled over
// it). The toolbar's Save then writes it into the renamed consultation with the results file and the page.
TEST_F(RecordedTestsLanding, SaveEditPatientKeepsTheAcceptedBlowForTheToolbarSave) {
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(0);  // the Patient page
    in_patient_window<QLineEdit>("Edit3")->setText(QStringLiteral("Annie"));
    click("SpeedButton8");  // Save/Edit Patient
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    click("SpeedButton5");  // Close
    ASSERT_FALSE(patient_window()->isVisible());

    for (const fs::path& file : consultations())
        EXPECT_EQ(file.filename().string().rfind("Delta, Annie, ", 0), 0u) << file;
    EXPECT_EQ(consultations().size(), 3u);
    EXPECT_EQ(ws.session->first_name, "Annie");
    expect_tests_kept();

    press_save();
    expect_saved_whole("Delta, Annie, NP05031960M (5 Mar 2024  09H31M00)", "ERS93");
}

// The same with the Consultations page's Save/Edit after the equation set was changed to Knudson: it stored
// the blow in the consultation and went to recall with Save grey, so no results file and no page were ever
// written. Save stays enabled, and the toolbar's Save writes all three.
TEST_F(RecordedTestsLanding, ConsultationSaveEditKeepsSaveForTheResultsFileAndPages) {
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(1);  // the Consultations page
    in_patient_window<QComboBox>("ComboBox18")->setCurrentText(QStringLiteral("Knudson"));
    click("SpeedButton4");  // Save/Edit
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    click("SpeedButton7");  // Close
    ASSERT_FALSE(patient_window()->isVisible());
    expect_tests_kept();
    EXPECT_TRUE(reports_ending(".txt").empty());

    press_save();
    expect_saved_whole("Delta, Anna, NP05031960M (5 Mar 2024  09H31M00)", "Knudson");
}

// The Consultations page's Save/Edit over the accepted blow writes the consultation's particulars (Knudson)
// and not the blow: the file the blow is for held 1 test with no results file and no page. It still holds
// none after a second Save/Edit; the toolbar's Save then writes the blow with the results file and the page.
TEST_F(RecordedTestsLanding, ConsultationSaveEditLeavesTheBlowOutOfTheFileUntilTheToolbarSave) {
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(1);  // the Consultations page
    in_patient_window<QComboBox>("ComboBox18")->setCurrentText(QStringLiteral("Knudson"));
    for (int save = 1; save <= 2; ++save) {
        click("SpeedButton4");  // Save/Edit
        ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        const core::ses stored = read_stored_consultation(added_consultation());
        EXPECT_EQ(stored.test_count, 0) << "Save/Edit " << save;
        EXPECT_EQ(stored.reference, "Knudson") << "Save/Edit " << save;
        EXPECT_TRUE(reports_ending(".txt").empty());
        EXPECT_EQ(ws.session->test_count, 2);
        EXPECT_EQ(ws.testing->toolbar.save_enabled, 1);
    }
    EXPECT_EQ(consultations().size(), 3u);
    click("SpeedButton7");  // Close
    ASSERT_FALSE(patient_window()->isVisible());
    expect_tests_kept();

    press_save();
    expect_saved_whole("Delta, Anna, NP05031960M (5 Mar 2024  09H31M00)", "Knudson");
}

// A click on the consultation of 1 Jan 2020 over the accepted blow recalled it without a word, the blow in
// no file. It asks the Patient button's question: No leaves the selection, the tests and Save as they were;
// Yes recalls the older consultation, and Save goes grey.
TEST_F(RecordedTestsLanding, AnOlderConsultationClickedOverTheBlowAsksFirst) {
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    messages.answer_next(Answer::No);
    click_entry("ListBox2", 0);
    expect_tests_question();
    expect_all_as_it_was();

    messages.answer_next(Answer::Yes);
    click_entry("ListBox2", 0);
    expect_tests_question();
    EXPECT_EQ(ws.patients->selected_consultation, 0);
    EXPECT_EQ(ws.session->consult_year, 2020);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 0);
}

// Add Consultation over the accepted blow cleared it without a word. It asks first: No adds nothing and
// keeps the blow; Yes adds the consultation, empty, with Save grey.
TEST_F(RecordedTestsLanding, AddConsultationOverTheBlowAsksFirst) {
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    time.advance(60s);
    messages.answer_next(Answer::No);
    click("SpeedButton1");  // Add Consultation
    expect_tests_question();
    expect_all_as_it_was();

    messages.answer_next(Answer::Yes);
    click("SpeedButton1");
    expect_tests_question();
    EXPECT_EQ(consultations().size(), 4u);
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 0);
    EXPECT_EQ(ws.patients->selected_consultation, 3);
}

// The same question when the arrow key moves the patient list's highlight off Anna onto Dan over the blow:
// No puts the highlight back on Anna, whose consultation and blow stay; Yes selects Dan.
TEST_F(RecordedTestsLanding, AnArrowKeyOffThePatientOverTheBlowAsksFirst) {
    seed({2021, 1, 1}, "Dan");
    accepted_blow_then_patient_window();
    if (HasFatalFailure()) return;
    in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(0);
    QListWidget* list = in_patient_window<QListWidget>("ListBox1");
    ASSERT_EQ(list->item(0)->text().toStdString().rfind("Delta, Anna", 0), 0u);
    ASSERT_EQ(list->currentRow(), 0);
    messages.answer_next(Answer::No);
    key_click(list, Qt::Key_Down);
    expect_tests_question();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(ws.patients->patient_list_index, 0);
    EXPECT_EQ(ws.session->first_name, "Anna");
    expect_all_as_it_was(4);

    messages.answer_next(Answer::Yes);
    key_click(list, Qt::Key_Down);
    expect_tests_question();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(ws.patients->patient_list_index, 1);
    EXPECT_EQ(ws.session->first_name, "Dan");
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 0);
}

}  // namespace
}  // namespace spiro::app
