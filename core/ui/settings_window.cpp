#include "core/ui/settings_window.h"

namespace spiro::core {

SettingsWindow::SettingsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Settings"));
    // Creating this window opens a gate: device negotiation may run.
    context_.workstation.core.gates.settings_form_ready = 1;
}

}  // namespace spiro::core
