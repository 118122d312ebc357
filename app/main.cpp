// The workstation's entry point: one Qt Widgets process with one user-interface thread.
#include <unistd.h>

#include <QApplication>
#include <iostream>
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
    if (::geteuid() == 0) {
        // Everything the program writes in its data folder would belong to root and be private to it.
        std::cerr << "warning: the workstation runs as root: its settings and patient files in "
                  << spiro::core::default_data_folder().string()
                  << " will belong to root. Start it from the account of the person who uses it.\n";
    }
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
