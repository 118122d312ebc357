// The main window's toolbar in the running program: its hints and captions come from the text table and
// follow a language file (at start-up, and the integration window's "Test language.txt"), the status line
// shows the translated hint, and the Exit button is there only for a program started with parameters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolButton>
#include <fstream>

#include "app/shell.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// A German translation of toolbar words, as a reviewer's languagefile.txt holds them (Windows-1252).
constexpr const char* kGermanToolbar =
    "\"Start\" \"Starten\"\r\n"
    "\"Accept Test\" \"Test annehmen\"\r\n"
    "\"Accept\" \"Annehmen\"\r\n"
    "\"Save\" \"Speichern\"\r\n"
    "\"Save current test\" \"Aktuellen Test speichern\"\r\n"
    "\"Print\" \"Drucken\"\r\n"
    "\"Print Preview\" \"Druckvorschau\"\r\n"
    "\"Exit\" \"Beenden\"\r\n"
    "\"Toolbox\" \"Werkzeugkasten\"\r\n"
    "\"File\" \"Datei\"\r\n";

class ToolbarTextsTest : public ::testing::Test {
  protected:
    ToolbarTextsTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    }
    ~ToolbarTextsTest() override { unsetenv("SPIROMETER_HOME"); }

    // One run of the program over the same data folder.
    struct Run {
        workstation::Workstation ws;
        platform::ScriptedMessages messages;
        platform::VirtualTime time;
        std::unique_ptr<Shell> shell;
        explicit Run(std::vector<std::string> arguments = {}) {
            shell = std::make_unique<Shell>(
                ws, messages, time, ShellOptions{core::default_data_folder(), std::move(arguments), {}},
                [] {});
            shell->start();
            messages.clear();
        }
        ~Run() { shell.reset(); }
        QToolButton* button(const char* name) {
            return shell->main_window().toolbar_panel().button(QString::fromLatin1(name));
        }
        // What the status line shows while the pointer rests on `name`: the button's status tip travels up
        // to the main window, as Qt sends it when the pointer enters the button.
        std::string hint_shown_over(const char* name) {
            QStatusTipEvent tip(button(name)->statusTip());
            QApplication::sendEvent(button(name), &tip);
            return ws.device->link.status_bar.static_text3;
        }
    };

    void write_data_file(const char* name, const char* bytes) {
        std::filesystem::create_directories(core::default_data_folder());
        std::ofstream file(core::default_data_folder() / name, std::ios::binary);
        file << bytes;
    }

    test::TempFolder home;
};

TEST_F(ToolbarTextsTest, WithoutALanguageFileTheHintsAreTheTextTablesDefaults) {
    Run run;
    const struct {
        const char* button;
        const char* hint;
        const char* caption;  // nullptr: the program's own short caption
    } expected[] = {
        {"SpeedButton2", "Toolbox", "Toolbox"},
        {"SpeedButton11", "Patient Interface", "Patient"},
        {"SpeedButton10", "Test type", nullptr},
        {"SpeedButton20", "Clear", "Clear"},
        {"SpeedButton7", "Pre/Post Bronchodilator.", nullptr},
        {"SpeedButton3", "Start", "Start"},
        {"SpeedButton1", "End Test", nullptr},
        {"SpeedButton4", "Accept Test", nullptr},
        {"SpeedButton5", "Reject Test", nullptr},
        {"SpeedButton14", "Save current test", "Save"},
        {"SpeedButton9", "Predicted Graph", nullptr},
        {"SpeedButton6", "Values Table", "Values"},
        {"SpeedButton13", "Volume vs Time graph", nullptr},
        {"SpeedButton8", "Comment on test", nullptr},
        {"SpeedButton12", "Quality control criteria", nullptr},
        {"SpeedButton22", "Print Preview", "Print"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.button);
        EXPECT_EQ(run.button(e.button)->statusTip().toStdString(), e.hint);
        if (e.caption != nullptr) {
            EXPECT_EQ(run.button(e.button)->text().toStdString(), e.caption);
        }
    }
    EXPECT_EQ(run.hint_shown_over("SpeedButton3"), "Start");
}

TEST_F(ToolbarTextsTest, TheConfiguredLanguageFileTranslatesTheToolbarAndTheStatusLineHint) {
    {
        Run first;  // writes the settings file; the language "languagefile" is chosen for the next start
        first.ws.settings->language = 1;
        ASSERT_FALSE(first.shell->save_settings().has_value());
    }
    write_data_file("languagefile.txt", kGermanToolbar);
    Run run;
    EXPECT_EQ(run.button("SpeedButton3")->text(), "Starten");
    EXPECT_EQ(run.button("SpeedButton3")->statusTip(), "Starten");
    EXPECT_EQ(run.button("SpeedButton4")->statusTip(), "Test annehmen");
    EXPECT_EQ(run.button("SpeedButton14")->text(), "Speichern");
    EXPECT_EQ(run.button("SpeedButton14")->statusTip(), "Aktuellen Test speichern");
    EXPECT_EQ(run.button("SpeedButton22")->text(), "Drucken");
    EXPECT_EQ(run.button("SpeedButton22")->statusTip(), "Druckvorschau");
    EXPECT_EQ(run.button("SpeedButton2")->statusTip(), "Werkzeugkasten");
    // A text the file does not translate takes its English key.
    EXPECT_EQ(run.button("SpeedButton1")->statusTip(), "End Test");
    EXPECT_EQ(run.hint_shown_over("SpeedButton3"), "Starten");
    EXPECT_EQ(run.shell->main_window().status_bar_view().status_text3()->text(), "Starten");
    EXPECT_EQ(run.hint_shown_over("SpeedButton4"), "Test annehmen");
    // The toolbar shown again on a device tick keeps the translated Save hint.
    run.shell->workflow()->show_toolbar();
    EXPECT_EQ(run.button("SpeedButton14")->statusTip(), "Aktuellen Test speichern");
}

TEST_F(ToolbarTextsTest, TestLanguageTxtTranslatesTheToolbarAndMenusOfTheRunningProgram) {
    Run run;
    write_data_file("language.txt", kGermanToolbar);
    ASSERT_EQ(run.button("SpeedButton3")->statusTip(), "Start");
    run.shell->window("Form5")->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(run.button("SpeedButton3")->statusTip(), "Starten");
    EXPECT_EQ(run.button("SpeedButton22")->text(), "Drucken");
    EXPECT_EQ(run.hint_shown_over("SpeedButton4"), "Test annehmen");
    EXPECT_EQ(run.shell->main_window().menuBar()->actions().at(0)->text(), "Datei");
    EXPECT_TRUE(run.messages.shown().empty());
}

TEST_F(ToolbarTextsTest, TheExitButtonIsThereOnlyForAProgramStartedWithParameters) {
    {
        Run by_hand;
        EXPECT_TRUE(by_hand.button("SpeedButton19")->isHidden());
        by_hand.shell->workflow()->show_toolbar();  // every device tick shows the toolbar again
        EXPECT_TRUE(by_hand.button("SpeedButton19")->isHidden());
        EXPECT_TRUE(by_hand.button("SpeedButton22")->isVisible());
    }
    Run by_practice({"import", "/tmp/none.txt", "/tmp/results.txt", "/tmp/flag.txt"});
    EXPECT_TRUE(by_practice.button("SpeedButton19")->isVisible());
    by_practice.shell->workflow()->show_toolbar();
    EXPECT_TRUE(by_practice.button("SpeedButton19")->isVisible());
}

}  // namespace
}  // namespace spiro::app
