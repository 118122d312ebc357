// A window on the allow-list: its write is not reported.
void LegacyWindow::clicked() {
    context_.workstation.patients->patient_saved = 0;
}
