// A recalled consultation in the running program with the simulated spirometer: Start is grey, and the key P
// (with A after it) records nothing into it; the settings window shown over it does not give it today's flow
// temperature. The Consultations page's Save/Edit then writes the consultation as it was stored: its two
// tests, its date and the flow temperature, pressure and room temperature its tests are converted with.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patient_window_shell.h"
#include "recorded_consultation.h"
#include "simulated_spirometer_shell.h"
#include "testing/testing_state.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecallRecordsNothing : public SimulatedSpirometerShellTest {
  protected:
    RecallRecordsNothing() {
        make_shell();
        shell->start();
        shell->complete_start();
    }

    // The spirometer negotiated; the settings at a flow temperature of 37 C; "Doe, Jane" stored with one
    // consultation of 5 Mar 2023 whose two tests were converted at 32 C. She is recalled in the patient
    // window, which is closed: the program is in recall.
    void recall_stored_consultation() {
        for (int i = 0; i < 100 && ws().device->link.device_ready == 0; ++i) {
            time.wait(100ms);
            shell->devices()->device_timer_tick();
        }
        ASSERT_EQ(ws().device->link.device_ready, 1);
        ws().settings->flow_temp = 37;
        ASSERT_FALSE(shell->save_settings().has_value());
        stored = recorded_consultation();
        stored->flow_temp = 32;
        const fs::path tests = workstation::database_folder(ws()).tests_folder;
        fs::create_directories(tests);
        write_consultation_at(tests, *stored, {2023, 3, 5});
        const std::vector<fs::path> files = consultation_files_in(tests);
        ASSERT_EQ(files.size(), 1u);
        file = files.front();

        recall_doe();
        if (HasFatalFailure()) return;
        recalled_fvc = best_fvc(1);
        patient_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton5"))->click();  // Close
        ASSERT_FALSE(patient_window()->isVisible());
        ASSERT_EQ(ws().core->store.work_mode, core::WorkMode::recall);
        ASSERT_EQ(ws().session->flow_temp, 32);
        ASSERT_FALSE(button("SpeedButton3")->isEnabled());  // Start is grey
        messages.clear();
    }

    // The Patient button and "Doe, Jane" clicked in the list: her consultation recalled.
    void recall_doe() {
        press_toolbar("SpeedButton11");  // Patient
        ASSERT_TRUE(patient_window()->isVisible());
        auto* list = patient_window()->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(QStringLiteral("Doe, Jane"), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        emit list->itemClicked(found[0]);
        ASSERT_EQ(ws().session->test_count, 2);
    }

    // The FVC of test `n`'s best expiration as the program reads it.
    double best_fvc(int n) {
        const core::test_record& t = ws().session->test(n);
        return t.best_exp_curve > 0 ? t.curve_at(t.best_exp_curve).fvc : 0.0;
    }


    // The Patient button, the Consultations page and its Save/Edit, the window closed.
    void save_edit_consultation() {
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
        patient_window()->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        patient_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton4"))->click();  // Save/Edit
        for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.text;
        patient_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton7"))->click();  // Close
    }

    fs::path file;
    std::unique_ptr<core::ses> stored;  // the consultation as it was written
    double recalled_fvc = 0;            // its first test's FVC as first recalled
};

TEST_F(RecallRecordsNothing, TheKeyPAndTheSettingsWindowLeaveTheStoredConsultationAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the keys P and A on the main window",
         [this] {
             press_key('p');
             time.wait(30s);  // a test started would run on to its sample limit meanwhile
             press_key('a');
         }},
        {"the settings window shown and closed",
         [this] {
             press_toolbar("SpeedButton2");  // Toolbox
             auto* settings = shell->window<core::SettingsWindow>();
             ASSERT_TRUE(settings->isVisible());
             settings->close();
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::exchange(first, false)) {
            start_afresh();  // a fresh program and data folder for each case
        }
        recall_stored_consultation();
        if (HasFatalFailure()) return;
        c.act();
        if (HasFatalFailure()) return;
        EXPECT_EQ(ws().session->test_count, 2);
        EXPECT_EQ(ws().session->next_test, 3);
        EXPECT_TRUE(ws().session->test(3).time_text.empty()) << "a test was recorded into the recall";
        EXPECT_EQ(ws().session->flow_temp, 32);
        EXPECT_TRUE(messages.shown().empty());

        save_edit_consultation();
        if (HasFatalFailure()) return;
        ASSERT_EQ(consultation_files_in(file.parent_path()), std::vector<fs::path>{file});
        const core::ses saved = read_stored_consultation(file);
        EXPECT_EQ(saved.test_count, 2);
        EXPECT_EQ(saved.flow_temp, 32);
        EXPECT_EQ(saved.consult_year, 2023);
        EXPECT_EQ(saved.consult_month, 3);
        EXPECT_EQ(saved.consult_day, 5);
        // The stored tests are read again with the values they were stored with: the same raw samples.
        for (int n = 1; n <= 2; ++n) EXPECT_EQ(saved.test(n).samples, stored->test(n).samples) << n;
        EXPECT_EQ(saved.pressure, stored->pressure);
        EXPECT_EQ(saved.room_temp, stored->room_temp);
        // Recalled again, the test reads as it did (it read 3 % lower, converted again at 37 C).
        recall_doe();
        if (HasFatalFailure()) return;
        EXPECT_GT(recalled_fvc, 3.0);
        EXPECT_DOUBLE_EQ(best_fvc(1), recalled_fvc);
    }
}

}  // namespace
}  // namespace spiro::app
