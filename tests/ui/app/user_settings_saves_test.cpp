// The running program over a settings.spi that start-up could not read (mode 000): every save a person asks
// for replaces it with a file the next start reads (0600); the program's own saves leave it as it is.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <string>

#include "core/core_state.h"
#include "started_shell.h"
#include "support/file_faults.h"
#include "ui/calibration/diagnostics_window.h"
#include "ui/core/settings_window.h"
#include "ui/patients/integration_window.h"
#include "workstation/calibration_page.h"
#include "workstation/settings_loading.h"

namespace spiro::app {
namespace {

using UserSettingsSaves = StartedShellTest;

// The permission bits of `file`.
unsigned mode_of(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

TEST_F(UserSettingsSaves, ReplaceAFileStartUpCouldNotReadWhereTheProgramsOwnSavesLeaveIt) {
    struct Case {
        const char* save;
        std::function<void()> run;
        unsigned mode_after;  // 0600: replaced; 0: left as it was
    };
    const Case cases[] = {
        {"the settings window's close",
         [this] {
             auto* settings = shell->window<core::SettingsWindow>();
             settings->show();
             settings->close();
         },
         0600},
        {"the integration window's close",
         [this] {
             auto* integration = shell->window<patients::IntegrationWindow>();
             integration->show();
             integration->close();
         },
         0600},
        {"the Calibration page",
         [this] {
             EXPECT_EQ(shell->window<core::SettingsWindow>()->calibration_page().hooks().save_settings(),
                       std::nullopt);
         },
         0600},
        {"the diagnostics window's Save Settings",
         [this] {
             shell->window<calibration::DiagnosticsWindow>()
                 ->findChild<QPushButton*>("SaveSettingsButton")
                 ->click();
         },
         0600},
        {"the program's own save (device negotiation)",
         [this] { EXPECT_EQ(shell->save_settings(), std::nullopt); }, 0},
    };
    const std::filesystem::path file = workstation::settings_file_path(ws);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        ASSERT_EQ(workstation::save_settings(ws, workstation::current_settings_environment(ws),
                                             core::SettingsSaver::user),
                  std::nullopt);
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
        {
            const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
            ASSERT_TRUE(as_any_user.active());
            // What start-up does with the file.
            ASSERT_TRUE(
                workstation::load_settings_at_start_up(ws, workstation::current_settings_environment(ws))
                    .has_value());
            ASSERT_EQ(ws.core->settings_file_kept, 1);
            c.run();
        }
        EXPECT_EQ(mode_of(file), c.mode_after);
        EXPECT_EQ(ws.core->settings_file_kept, c.mode_after == 0 ? 1 : 0);
        ::chmod(file.c_str(), 0600);
        messages.clear();
    }
}

}  // namespace
}  // namespace spiro::app
