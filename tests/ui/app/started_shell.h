#pragma once
// The running program for wiring tests: the shared application, an empty $SPIROMETER_HOME in a temporary
// folder, and the shell started over a Workstation with scripted messages and virtual time, with the devices
// looked for and the windows that must exist made (as after the main window's first paint), its start-up
// messages cleared.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <memory>

#include "app/shell.h"
#include "core/data_folder.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/workstation.h"

namespace spiro::app {

class StartedShellTest : public ::testing::Test {
  protected:
    StartedShellTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->start();
        shell->complete_start();
        messages.clear();
    }
    ~StartedShellTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    // A toolbar button pressed as its click (or its key) presses it: `name` as in the toolbar panel.
    void press_toolbar(const char* name) {
        emit shell->main_window().toolbar_panel().pressed(QString::fromLatin1(name));
    }
    patients::PatientWindow* patient_window() {
        return static_cast<patients::PatientWindow*>(shell->window("Form16"));
    }
    // The patient window's control called `name`; a missing one fails the test.
    template <typename Widget>
    Widget* in_patient_window(const char* name) {
        auto* w = patient_window()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
};

}  // namespace spiro::app
