// Start-up reads service.conf of the data folder into the Workstation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/shell.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// Writes a service.conf holding one key line into a temporary data folder and points
// SPIROMETER_HOME at that folder. It then starts a shell and checks that the key's value reached
// the core's service settings without any message box.
TEST(ServiceSettingsStartUp, StartUpReadsTheServiceFile) {
    test::ensure_qt_application();
    test::TempFolder home;
    const auto data = home.path() / "spirometer";
    std::filesystem::create_directories(data);
    const std::string text = "factory_access_word=Word12345\n";
    test::write_file_bytes(data / "service.conf", std::vector<unsigned char>(text.begin(), text.end()));
    // The last argument, 1, overwrites any existing value; default_data_folder() at 312 then
    // resolves to this folder.
    setenv("SPIROMETER_HOME", data.c_str(), 1);

    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    {
        Shell shell(ws, messages, time, ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell.start();
        EXPECT_EQ(ws.core->service.get(core::kFactoryAccessWordKey), "Word12345");
        EXPECT_TRUE(messages.shown().empty());
    }
    // Only EXPECTs come before this line, so the variable is always cleared and no later test sees
    // this folder.
    unsetenv("SPIROMETER_HOME");
}

}  // namespace
}  // namespace spiro::app
