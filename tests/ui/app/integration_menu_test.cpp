// The integration window in the running program: opened from the File menu, its check boxes kept in the
// settings file across a restart, and its language button applying the data folder's language.txt.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "app/shell.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/ui_texts.h"
#include "patients/patients_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/patients/integration_window.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

class IntegrationMenu : public ::testing::Test {
  protected:
    IntegrationMenu() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
    }
    ~IntegrationMenu() override { unsetenv("SPIROMETER_HOME"); }

    // One run of the program: a fresh Workstation and shell over the same data folder.
    struct Run {
        workstation::Workstation ws;
        platform::ScriptedMessages messages;
        platform::VirtualTime time;
        std::unique_ptr<Shell> shell;
        Run() {
            shell = std::make_unique<Shell>(
                ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
            shell->start();
            messages.clear();
        }
        // No shut-down save: what the next run reads is what the window saved.
        ~Run() { shell.reset(); }
        QWidget* integration() { return shell->window("Form5"); }
        void open_from_menu() { shell->main_window().findChild<QAction*>("Integration1")->trigger(); }
        QCheckBox* box(int n) {
            return integration()->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n));
        }
    };

    test::TempFolder home;
};

TEST_F(IntegrationMenu, FileMenuOpensItAndItsBoxesOutliveARestart) {
    {
        Run run;
        QAction* item = run.shell->main_window().findChild<QAction*>("Integration1");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "Integration");
        run.open_from_menu();
        ASSERT_TRUE(run.integration()->isVisible());
        EXPECT_EQ(run.integration()->windowTitle(), "Integration");
        for (int n = 1; n <= 36; ++n) ASSERT_FALSE(run.box(n)->isChecked()) << n;
        run.box(1)->click();   // import Last Name
        run.box(10)->click();  // import Height
        run.box(18)->click();  // import Medicine
        run.box(20)->click();  // edit First Name
        run.box(36)->click();  // edit Medicine
        run.integration()->close();
        EXPECT_TRUE(run.messages.shown().empty());
    }
    Run again;
    const std::array<std::uint8_t, 18> import{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::array<std::uint8_t, 18> edit{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(again.ws.patients->import_flags, import);
    EXPECT_EQ(again.ws.patients->edit_flags, edit);
    // Flags changed behind the window's back are replaced by the file's when it opens.
    again.ws.patients->import_flags.fill(0);
    again.open_from_menu();
    for (int n = 1; n <= 18; ++n) {
        EXPECT_EQ(again.box(n)->isChecked(), import[static_cast<std::size_t>(n - 1)] == 1) << n;
        EXPECT_EQ(again.box(n + 18)->isChecked(), edit[static_cast<std::size_t>(n - 1)] == 1) << n + 18;
    }
}

TEST_F(IntegrationMenu, LanguageButtonAppliesTheDataFoldersLanguageFile) {
    Run run;
    {
        std::ofstream file(run.ws.core->data_folder / "language.txt", std::ios::binary);
        file << "\"Height\" \"Gr\xF6\xDF" "e\"\r\n"
                "\"Patient Record\" \"Patientenakte\"\r\n"
                "\"Close\" \"Schlie\xDF" "en\"\r\n";
    }
    run.open_from_menu();
    auto* window = run.integration();
    EXPECT_EQ(window->findChild<QLabel*>("Label10")->text(), "Height");
    window->findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(run.ws.texts->txt_height, "Gr\xF6\xDF" "e");
    EXPECT_EQ(run.ws.texts->txt_close, "Schlie\xDF" "en");  // every text, not only the window's own
    EXPECT_EQ(window->findChild<QLabel*>("Label10")->text(), QString::fromUtf8("Größe"));
    EXPECT_EQ(window->findChild<QGroupBox*>("GroupBox1")->title(), "Patientenakte");
    EXPECT_TRUE(run.messages.shown().empty());
}

}  // namespace
}  // namespace spiro::app
