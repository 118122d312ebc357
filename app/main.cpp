// The workstation's entry point: one Qt Widgets process with one user-interface thread.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/hid_backend.h"
#include "app/shell.h"
#include "core/data_folder.h"
#include "platform/qt_time_service.h"
#include "platform/ui/message_boxes.h"
#include "workstation/workstation.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Spirometer");
    // Closing the main window ends the program, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    auto workstation = std::make_unique<spiro::workstation::Workstation>();
    spiro::platform::MessageBoxes messages;
    spiro::platform::QtTimeService time;
    spiro::app::ShellOptions options{spiro::core::default_data_folder(),
                                     std::vector<std::string>(argv + 1, argv + argc),
                                     spiro::app::simulator_setting_from_environment()};
    spiro::app::Shell shell(*workstation, messages, time, std::move(options), [] { QApplication::quit(); });
    shell.start();
    messages.set_parent(&shell.main_window());
    return QApplication::exec();
}
