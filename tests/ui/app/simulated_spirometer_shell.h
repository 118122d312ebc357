#pragma once
// The running program with the simulated spirometer "spiro100", in virtual time: the shared application, an
// empty $SPIROMETER_HOME in a temporary folder, the simulator named by the environment, and at every step
// of virtual time the simulated devices sending and the acquisition tick running, as the program's timers
// do. Each test makes and starts the shell itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/shell.h"
#include "app/workflow_wiring.h"
#include "core/data_folder.h"
#include "device/device_state.h"
#include "device/simulator/simulator_setup.h"
#include "new_patient_for_testing.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/workstation.h"

namespace spiro::app {

class SimulatedSpirometerShellTest : public ::testing::Test {
  protected:
    SimulatedSpirometerShellTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        setenv(device::simulator::kSimulatorVariable, "spiro100", 1);
        time.add_event_source([this] {
            if (!shell || shell->devices() == nullptr) return;
            shell->devices()->run_simulation();
            shell->devices()->acquisition_tick();
            if (after_tick) after_tick();
        });
    }
    ~SimulatedSpirometerShellTest() override {
        after_tick = nullptr;  // it may use the test's own members, gone by now
        shell.reset();
        unsetenv("SPIROMETER_HOME");
        unsetenv(device::simulator::kSimulatorVariable);
    }

    // The shell over ws() with the simulator the environment names, not yet started.
    void make_shell() {
        shell = std::make_unique<Shell>(
            ws(), messages, time,
            ShellOptions{core::default_data_folder(), {}, simulator_setting_from_environment()}, [] {});
    }

    // A fresh program over a new Workstation and an empty data folder, started: for a table whose cases each
    // begin as a new day does.
    void start_afresh() {
        shell.reset();
        held = std::make_unique<workstation::Workstation>();
        std::filesystem::remove_all(home.path() / "spirometer");
        make_shell();
        shell->start();
        shell->complete_start();
    }

    // The device timer (100 ms) negotiates with the spirometer; then a patient is saved and chosen.
    void ready_for_a_test() {
        for (int i = 0; i < 100 && ws().device->link.device_ready == 0; ++i) {
            time.wait(std::chrono::milliseconds(100));
            shell->devices()->device_timer_tick();
        }
        ASSERT_EQ(ws().device->link.device_ready, 1);
        save_new_patient_for_testing(ws(), messages, time);
        shell->workflow()->show_toolbar();
        messages.clear();
    }

    QToolButton* button(const char* name) {
        return shell->main_window().toolbar_panel().button(QString::fromLatin1(name));
    }
    // A toolbar button pressed as its click (or its key) presses it: `name` as in the toolbar panel.
    void press_toolbar(const char* name) {
        emit shell->main_window().toolbar_panel().pressed(QString::fromLatin1(name));
    }
    // A letter key (lower case) typed on the main window, as the clinician types it.
    void press_key(char key) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key(Qt::Key_A + (key - 'a')), Qt::NoModifier,
                        QString(QChar::fromLatin1(key)));
        QApplication::sendEvent(&shell->main_window(), &press);
    }
    patients::PatientWindow* patient_window() {
        return static_cast<patients::PatientWindow*>(shell->window("Form16"));
    }

    workstation::Workstation& ws() { return *held; }

    test::TempFolder home;
    // Replaced by a new one only while no shell holds it.
    std::unique_ptr<workstation::Workstation> held = std::make_unique<workstation::Workstation>();
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
    // Run after the acquisition tick at every step of virtual time, when set.
    std::function<void()> after_tick;
};

}  // namespace spiro::app
