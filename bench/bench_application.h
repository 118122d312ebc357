#pragma once
// Painting needs fonts and so an application object. All benchmarks of the program share one QApplication
// (a QGuiApplication too) on the offscreen platform, made on first use and kept until the program ends, so
// that no two application objects ever exist whichever benchmarks run.
#include <QApplication>
#include <cstdlib>

namespace spiro::bench {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "spiro_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace spiro::bench
