// The workstation's entry point: one Qt Widgets process with one user-interface thread.
#include <QApplication>
#include <QMainWindow>

#include <memory>

#include "core/workstation.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Spirometer");
    auto workstation = std::make_unique<spiro::core::Workstation>();
    QMainWindow main_window;
    main_window.setWindowTitle("Spirometer");
    main_window.resize(1024, 700);
    main_window.show();
    return QApplication::exec();
}
