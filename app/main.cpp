// The workstation's entry point: one Qt Widgets process with one user-interface thread.
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/hid_backend.h"
#include "app/information_options.h"
#include "app/shell.h"
#include "core/data_folder.h"
#include "platform/qt_time_service.h"
#include "ui/platform/message_boxes.h"
#include "workstation/workstation.h"

int main(int argc, char** argv) {
    // --help and --version answer on standard output before any display is opened.
    if (const auto status = spiro::app::answer_information_option({argv + 1, argv + argc}, std::cout)) {
        return *status;
    }
    if (::geteuid() == 0) {
        // Everything the program writes in its data folder would belong to root and be private to it.
        std::cerr << "warning: the workstation runs as root: its settings and patient files in "
                  << spiro::core::default_data_folder().string()
                  << " will belong to root. Start it from the account of the person who uses it.\n";
    }
    // On X11 the windows send their changed pixels through the connection instead of shared memory: a
    // shared-memory picture comes back with a completion event, which wakes the program once more after each
    // frame of a running test (about 50 a second), while the areas a frame changes are small. The variable
    // set by hand wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Spirometer");
    // The menu entry's id (Wayland matches windows to it) and the icon every window shows.
    QGuiApplication::setDesktopFileName(SPIRO_APP_ID);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/icons/spirometer-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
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
