/*
 * Constructs Form3 as a parentless top-level window, titled with its form name only.
 */
#include "ui/testing/picture_window.h"

namespace spiro::testing {

PictureWindow::PictureWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Form3"));
}

}  // namespace spiro::testing
