// The bare baseline of the workstation's start-up: a Qt program that shows one empty window of the main
// window's size (1024 x 700, maximised as the workstation is after its first start) and, with
// $SPIROMETER_PROBE_STARTUP set, writes the start-up probe's line at its first paint, as the workstation does
// (app/startup_probe.h); with the value "quit" it ends there. What it takes is what opening the display and
// showing a window take on this machine before any work; measure it beside the workstation in the same
// minutes (scripts/measure-startup.sh).
//   spiro_bare_window            maximised
//   spiro_bare_window --normal   1024 x 700, not maximised
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "app/startup_probe.h"
#include "bare_main_window.h"

namespace {

class BareWindow : public QWidget {
  protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_) return;
        painted_ = true;
        // After the paint has been handed to the screen, as the workstation's probe.
        QTimer::singleShot(0, this, [] {
            const spiro::app::StartupProbe probe = spiro::app::startup_probe_wanted();
            if (probe != spiro::app::StartupProbe::off) spiro::app::write_startup_probe_line();
            if (probe == spiro::app::StartupProbe::report_and_quit) QCoreApplication::quit();
        });
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool normal = argc > 1 && std::strcmp(argv[1], "--normal") == 0;
    BareWindow window;
    spiro::bench::show_bare_main_window(
        window, QStringLiteral("bare window"),
        normal ? spiro::bench::BareWindowShow::normal : spiro::bench::BareWindowShow::maximised);
    return QApplication::exec();
}
