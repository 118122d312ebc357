#include "patients/ui/patient_window.h"

namespace spiro::patients {

PatientWindow::PatientWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Patient Data"));
    // Creating this window opens a gate: the command-line import may run.
    context_.workstation.core.gates.patient_window_ready = 1;
}

void PatientWindow::prepare_for_import() {}

void PatientWindow::add_import(const std::string& /*path*/) {}

}  // namespace spiro::patients
