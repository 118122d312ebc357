#pragma once
// The window both bare baselines show: empty, titled, of the main window's size (1024 x 700), so that what
// they measure beside the workstation starts from the same window.
#include <QString>
#include <QWidget>

namespace spiro::bench {

// Maximised is how the workstation is after its first start.
enum class BareWindowShow { normal, maximised };

// Titles `window`, gives it the main window's size and shows it as `show` says.
inline void show_bare_main_window(QWidget& window, const QString& title, BareWindowShow show) {
    window.setWindowTitle(title);
    window.resize(1024, 700);
    if (show == BareWindowShow::maximised) {
        window.showMaximized();
    } else {
        window.show();
    }
}

}  // namespace spiro::bench
