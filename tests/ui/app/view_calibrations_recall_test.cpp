// View Calibrations in the running program with the simulated spirometer is a recall of the run from
// whatever state it is pressed in: Start, End, Clear (and Accept, Reject, Save, Pre/Post) grey, the header of
// a recall naming the run's manoeuvre, nothing recordable into the run by a button's press or a key, and
// the patient window opening afterwards as New Patient leaves it, naming no consultation at its foot. A
// patient's tests recorded and not yet saved are let go only after the Patient button's question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "simulated_spirometer_shell.h"
#include "testing/testing_state.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_graph.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/calibration_page.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

class ViewCalibrationsRecall : public SimulatedSpirometerShellTest {
  protected:
    ViewCalibrationsRecall() {
        make_shell();
        shell->start();
        shell->complete_start();
        shell->main_window().main_graph().main_surface().log_texts(true);
    }

    // Two strokes kept as a calibration run, under the names a run file carries.
    void write_run_file() {
        const fs::path runs = home.path() / "calibrations";
        fs::create_directories(runs);
        core::ses run = *recorded_consultation();
        run.last_name = run.first_name = "Calibration";
        run_file = runs / "calibration 06, May, 2024.raw";
        core::StoreState run_store;
        ASSERT_FALSE(core::write_consultation_file(runs, run_file, run, run_store, test::known_inputs()));
    }

    // Toolbox, View Calibrations on its Calibration page with the run file chosen in the file dialog, and the
    // settings window closed.
    void view_calibrations() {
        press_toolbar("SpeedButton2");
        auto* settings = shell->window<core::SettingsWindow>();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->isVisible());
        workstation::CalibrationPageHooks hooks = settings->calibration_page().hooks();
        hooks.choose_run_file = [this](const std::string&) -> std::optional<std::string> {
            return run_file.string();
        };
        settings->calibration_page().set_hooks(hooks);
        auto* view = settings->findChild<QAbstractButton*>(QStringLiteral("SpeedButton19"));
        ASSERT_NE(view, nullptr);
        view->click();
        settings->close();
    }

    // The Patient button; in testing with tests not saved it asks first, and Yes opens the window.
    void open_patient_window() {
        if (!ws().testing->tests_saved) messages.answer_next(Answer::Yes);
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
    }
    // The patient listed as `names` clicked in the Patient page's list, the window open.
    void click_patient(const char* names) {
        auto* list = patient_window()->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(QString::fromLatin1(names), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << names;
        list->setCurrentItem(found[0]);
        emit list->itemClicked(found[0]);
    }
    void close_patient_window() {
        patient_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton5"))->click();
        ASSERT_FALSE(patient_window()->isVisible());
    }
    std::string last_header() {
        std::string header;
        for (const auto& t : shell->main_window().main_graph().main_surface().drawn_texts())
            if (t.text.rfind("Mode:", 0) == 0) header = t.text;
        return header;
    }

    fs::path run_file;
};

// From testing (a patient chosen in the list, her empty consultation ready), from a recall of a stored
// consultation and from a quick calibration run ready for its first stroke: afterwards the run's two strokes
// are shown in recall, and no way of pressing Start records a third.
TEST_F(ViewCalibrationsRecall, IsARecallFromEveryState) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        core::WorkMode mode;
    };
    const Case cases[] = {
        {"testing",
         [this] {
             open_patient_window();
             click_patient("Roe, Ann");
             close_patient_window();
         },
         core::WorkMode::testing},
        {"a recall",
         [this] {
             const fs::path tests = workstation::database_folder(ws()).tests_folder;
             write_consultation_at(tests, *recorded_consultation(), {2023, 3, 5});
             open_patient_window();
             click_patient("Doe, Jane");
             close_patient_window();
         },
         core::WorkMode::recall},
        {"a quick calibration run",
         [this] {
             press_toolbar("SpeedButton2");
             shell->window<core::SettingsWindow>()->calibration_page().quick_calibration();
         },
         core::WorkMode::quick_calibration},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::exchange(first, false)) {
            start_afresh();  // a fresh program and data folder for each case
            shell->main_window().main_graph().main_surface().log_texts(true);
        }
        ready_for_a_test();
        if (HasFatalFailure()) return;
        write_run_file();
        c.enter();
        if (HasFatalFailure()) return;
        ASSERT_EQ(ws().core->store.work_mode, c.mode);
        // Start is enabled but in the recall.
        ASSERT_EQ(button("SpeedButton3")->isEnabled(), c.mode != core::WorkMode::recall);
        messages.clear();

        view_calibrations();
        if (HasFatalFailure()) return;
        EXPECT_EQ(ws().core->store.work_mode, core::WorkMode::recall);
        EXPECT_EQ(ws().session->last_name, "Calibration");
        ASSERT_EQ(ws().session->test_count, 2);
        EXPECT_EQ(last_header(), "Mode: Recall: FVC ");
        for (const char* name : {"SpeedButton3", "SpeedButton1", "SpeedButton20", "SpeedButton4", "SpeedButton5",
                                 "SpeedButton14", "SpeedButton7"})
            EXPECT_FALSE(button(name)->isEnabled()) << name;

        // Start pressed as an assistive technology presses a button, End, Accept; then the keys P, S, A.
        // (The Toolbox warned in the calibration run that settings changed while calibrating may affect it.)
        messages.clear();
        press_toolbar("SpeedButton3");
        press_toolbar("SpeedButton1");
        press_toolbar("SpeedButton4");
        for (const char key : {'p', 's', 'a'}) press_key(key);
        time.wait(std::chrono::seconds(2));  // a sequencer's press would come within 200 ms
        EXPECT_EQ(ws().session->test_count, 2);
        EXPECT_EQ(ws().session->next_test, 3);
        EXPECT_TRUE(ws().session->test(3).time_text.empty()) << "a test was recorded into the run";
        EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;

        // The patient window opens as New Patient leaves it: nobody selected, empty boxes, no path at its foot.
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
        EXPECT_EQ(ws().core->store.patient_selected, 0);
        EXPECT_TRUE(patient_window()->findChild<QLineEdit*>(QStringLiteral("Edit6"))->text().isEmpty());
        EXPECT_TRUE(patient_window()->findChild<QLabel*>(QStringLiteral("StatusBar1"))->text().isEmpty());
        close_patient_window();
    }
}

// A patient's blow ended and waiting for Accept (the settings window still opens then: no test is stored):
// View Calibrations asks the Patient button's question first. No leaves the blow waiting, Accept enabled and
// the mode as they were; Yes shows the run, and Accept can no longer take the blow into it.
TEST_F(ViewCalibrationsRecall, AsksBeforeLettingAnUnsavedTestGo) {
    ready_for_a_test();
    if (HasFatalFailure()) return;
    write_run_file();
    // Start on the toolbar, End 6 s later: 3 s of rest, then the forced blow.
    time.call_at(time.elapsed() + std::chrono::milliseconds(6000), [this] { button("SpeedButton1")->click(); });
    button("SpeedButton3")->click();
    ASSERT_EQ(ws().testing->awaiting_accept, 1);
    ASSERT_TRUE(button("SpeedButton4")->isEnabled());  // Accept
    const std::string question = "Current test not saved. Do you wish to continue?";

    messages.clear();
    messages.answer_next(Answer::No);
    view_calibrations();
    if (HasFatalFailure()) return;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, question);
    EXPECT_EQ(ws().session->last_name, "Roe");
    EXPECT_EQ(ws().core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws().core->store.patient_selected, 1);
    EXPECT_EQ(ws().testing->awaiting_accept, 1);
    EXPECT_TRUE(button("SpeedButton4")->isEnabled());

    messages.clear();
    messages.answer_next(Answer::Yes);
    view_calibrations();
    if (HasFatalFailure()) return;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, question);
    EXPECT_EQ(ws().session->last_name, "Calibration");
    EXPECT_EQ(ws().core->store.work_mode, core::WorkMode::recall);
    EXPECT_FALSE(button("SpeedButton4")->isEnabled());
    press_toolbar("SpeedButton4");
    press_key('a');
    EXPECT_EQ(ws().session->test_count, 2);
    EXPECT_EQ(ws().session->next_test, 3);
}

}  // namespace
}  // namespace spiro::app
