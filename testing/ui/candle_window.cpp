/*
 * Creates the candle window as a parentless top-level widget holding the shared window context.
 */
#include "testing/ui/candle_window.h"

namespace spiro::testing {

CandleWindow::CandleWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Try To Blow Out All The Candles"));
}

}  // namespace spiro::testing
