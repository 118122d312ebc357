// The workstation's entry point: one Qt Widgets process with one user-interface thread.
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/deferred_style_icons.h"
#include "app/first_paint.h"
#include "app/hid_backend.h"
#include "app/information_options.h"
#include "app/paint_probe.h"
#include "app/program_application.h"
#include "app/program_arguments.h"
#include "app/shell.h"
#include "core/data_folder.h"
#include "platform/qt_time_service.h"
#include "ui/platform/message_boxes.h"
#include "workstation/workstation.h"

namespace {

// What Qt says while it opens the display, kept back: when no display can be opened Qt's own words are
// several lines and end in an abort with a core dump; the program says it in one line and exits with 1.
QtMessageHandler qt_handler = nullptr;
std::string held_back_messages;
std::string requested_platform;  // -platform's value or QT_QPA_PLATFORM; empty for Qt's own choice

void while_opening_display(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        held_back_messages += message.toStdString() + '\n';
        return;
    }
    const std::string line =
        "spirometer: cannot open a display" +
        (requested_platform.empty() ? std::string() : " (platform " + requested_platform + ")") +
        ": start it in a desktop session, or set DISPLAY or WAYLAND_DISPLAY\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    (void)context;
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --help and --version answer on standard output before any display is opened.
    if (const auto status = spiro::app::answer_information_option(args, std::cout)) {
        return *status;
    }
    // The program's parameters are read before Qt sees any: Qt gets only its own options, wherever they
    // stand, and an option that is neither the program's nor Qt's ends the program with the usage.
    const spiro::app::ProgramArguments split = spiro::app::split_program_arguments(args);
    if (split.refused) {
        std::cerr << spiro::app::refused_option_text(*split.refused) << "\n\n" << spiro::app::help_text();
        return 2;
    }
    requested_platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    for (std::size_t i = 0; i + 1 < split.qt.size(); ++i) {
        if (split.qt[i] == "-platform" || split.qt[i] == "--platform") requested_platform = split.qt[i + 1];
    }
    // QApplication keeps the count and the array for the whole run.
    static std::vector<std::string> qt_args;
    static std::vector<char*> qt_argv;
    qt_args.push_back(argv[0]);
    qt_args.insert(qt_args.end(), split.qt.begin(), split.qt.end());
    for (std::string& arg : qt_args) qt_argv.push_back(arg.data());
    qt_argv.push_back(nullptr);
    static int qt_argc = static_cast<int>(qt_args.size());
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
    qt_handler = qInstallMessageHandler(while_opening_display);
    spiro::app::ProgramApplication application(qt_argc, qt_argv.data());
    qInstallMessageHandler(qt_handler);
    if (!held_back_messages.empty()) std::cerr << held_back_messages;
    QApplication::setApplicationName("Spirometer");
    // The menu entry's id (Wayland matches windows to it).
    QGuiApplication::setDesktopFileName(SPIRO_APP_ID);
    // Closing the main window ends the program, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    spiro::app::install_deferred_style_icons();

    auto workstation = std::make_unique<spiro::workstation::Workstation>();
    spiro::platform::MessageBoxes messages;
    spiro::platform::QtTimeService time;
    spiro::app::ShellOptions options{spiro::core::default_data_folder(), split.own,
                                     spiro::app::simulator_setting_from_environment()};
    spiro::app::Shell shell(*workstation, messages, time, std::move(options), [] { QApplication::quit(); });
    spiro::app::install_paint_probe_if_wanted();
    shell.start();
    messages.set_parent(&shell.main_window());
    // The icon every window shows, given once the main window is on the screen: reading its seven pictures
    // and handing each window's to the window system cost about a twentieth of the start-up before the
    // first paint. Windows made later take it as they are made.
    spiro::app::after_first_paint(shell.main_window().paint_box(), [] {
        QIcon icon;
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            icon.addFile(QString(":/icons/spirometer-%1.png").arg(size), QSize(size, size));
        }
        QApplication::setWindowIcon(icon);
    });
    return QApplication::exec();
}
