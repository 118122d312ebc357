// A window on the allow-list that writes nothing any more: the list must lose it.
void MendedWindow::clicked() {
    workstation::mark_patient_data_unsaved(context_.workstation);
}
