// The patient window's handlers of the Patient and Consultations pages: the two lists, the company filter,
// the typing rule of the Patient ID boxes, New Patient, the save, delete, add, Allow Post and Close buttons,
// and the practice-system import. Each calls its workstation action (workstation/patient_window_actions.h,
// workstation/new_patient.h, workstation/patient_saving.h) and shows what changed.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/ui_texts.h"
#include "patients/import_fields.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "ui/patients/consultation_page.h"
#include "ui/patients/patient_page.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/qt_text.h"
#include "workstation/new_patient.h"
#include "workstation/practice_import_saving.h"
#include "workstation/workstation.h"

namespace spiro::patients {

void PatientWindow::connect_patient_page() {
    PatientPage& page = *patient_page_;
    for (QLineEdit* box : page.id_boxes()) box->installEventFilter(this);
    connect(page.save_button(), &QToolButton::clicked, this,
            [this] { save_with(&workstation::save_button); });
    // A click selects, also on the entry already highlighted (the list shows `patient_index` after a show).
    connect(page.patient_list(), &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { patient_clicked(patient_page_->patient_list()->row(item)); });
    connect(page.company_filter(), &QComboBox::currentTextChanged, this,
            &PatientWindow::company_filter_changed);
    connect(page.new_button(), &QToolButton::clicked, this, &PatientWindow::new_patient_clicked);
    connect(page.delete_button(), &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        // The deleted consultations' path leaves the status line with them.
        if (workstation::delete_patient(c, view())) status_line_->clear();
    });
    connect(page.close_button(), &QToolButton::clicked, this,
            [this] { close_with(&workstation::patient_page_close); });
}

void PatientWindow::connect_consultation_page() {
    ConsultationPage& page = *consultation_page_;
    connect(page.consultation_list(), &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        consultation_clicked(consultation_page_->consultation_list()->row(item));
    });
    connect(page.save_button(), &QToolButton::clicked, this,
            [this] { save_with(&workstation::save_consultation_button); });
    connect(page.add_button(), &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        workstation::add_consultation(c, view());
        show_fields();
        show_lists();
    });
    connect(page.allow_post_button(), &QToolButton::clicked, this, [this] {
        workstation::SaveContext c = save_context();
        workstation::allow_post(c, view());
        if (main_.toolbar_changed) main_.toolbar_changed();
    });
    connect(page.delete_button(), &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        workstation::delete_consultation(c, view());
    });
    connect(page.close_button(), &QToolButton::clicked, this, [this] {
        settle_unchanged();
        const int ethnicity = fields_from_controls().ethnicity_index;
        workstation::SaveContext c = save_context();
        if (!workstation::consultations_page_close(c, view(), ethnicity)) return;
        close();
    });
}

bool PatientWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only keys that type (characters, Backspace, Enter) count; Shift, arrows and Tab do not.
    const bool types = enter || key->key() == Qt::Key_Backspace ||
                       (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab);
    if (!types) return QWidget::eventFilter(watched, event);
    PatientsState& state = context_.workstation.patients;
    state.patient_saved = 0;
    state.patient_data_saved = 0;
    if (state.patient_entry_active == 1) {
        if (enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (watched == patient_page_->last_name()) {
        start_new_patient();
    } else {
        context_.messages.information(context_.workstation.texts->txt_select_patient_or_new);
    }
    return false;  // the key still goes into the box
}

void PatientWindow::start_new_patient() {
    workstation::SaveContext c = save_context();
    workstation::start_new_patient(c, view());
    shown_ = fields_from_controls();  // the new patient's defaults, with no picture and no background
    patient_page_->last_name()->setFocus();
}

void PatientWindow::new_patient_clicked() {
    workstation::SaveContext c = save_context();
    if (!workstation::new_patient(c, view())) return;
    status_line_->clear();  // the path of the consultation that the store no longer holds
    if (main_.toolbar_changed) main_.toolbar_changed();
    patient_page_->last_name()->setFocus();
}

void PatientWindow::patient_clicked(int row) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!workstation::select_patient(c, view(), row)) {
        const QSignalBlocker block(patient_page_->patient_list());
        patient_page_->patient_list()->setCurrentRow(context_.workstation.patients->patient_index);
        return;
    }
    show_lists();
}

void PatientWindow::consultation_clicked(int row) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    const int previous = context_.workstation.patients->selected_consultation;
    if (!workstation::select_consultation(c, view(), row)) {
        const QSignalBlocker block(consultation_page_->consultation_list());
        consultation_page_->consultation_list()->setCurrentRow(previous);
        return;
    }
    // The manual report's caption names the first test's time, or that there is no test.
    consultation_page_->show_report_title(context_.workstation.session, context_.workstation.texts);
    if (main_.toolbar_changed) main_.toolbar_changed();
}

void PatientWindow::company_filter_changed() {
    workstation::SaveContext c = save_context();
    workstation::filter_patients_by_company(
        c, platform::stored_text(patient_page_->company_filter()->currentText()));
    show_lists();
}

void PatientWindow::save_with(bool (*save)(workstation::SaveContext&)) {
    fields_ = fields_from_controls();
    workstation::SaveContext c = save_context();
    const PatientFields before = shown_;
    const bool saved = save(c);
    show_fields();
    if (!saved) shown_ = before;  // what was typed is still not stored
    show_lists();
}

void PatientWindow::import_into_stored_patient(int entry) {
    workstation::SaveContext save = save_context();
    const workstation::ImportIntoExisting done = workstation::import_into_existing_patient(save, entry);
    if (done.weather.caption.empty()) return;
    consultation_page_->show_weather_look(done.weather.caption, done.weather.blue);
}

void PatientWindow::add_import(const std::string& path) {
    workstation::Workstation& ws = context_.workstation;
    // The patient list as the window's showing builds it, so that Save finds a patient already stored.
    const RebuildResult rebuilt = rebuild(workstation::database_folder(ws), context_.time, ws.patients);
    if (const std::string message = rebuilt.message(); !message.empty()) context_.messages.error(message);
    // The import's steps (listed in patients/import_patient.h). Step 1: a new patient with no photo, no
    // background and no selection.
    start_new_patient();
    // Steps 2 to 11 (read the file, then every value) are worked out before anything is filled: a bad value
    // stops with its message and nothing is filled or saved.
    const ImportPlan plan = read_and_plan_import(path, ws.patients, ws.settings, import_weather(ws.device));
    if (!plan.patient) {
        context_.messages.error(plan.error);
        return;
    }
    fields_ = fields_from_controls();
    fill_fields_from_import(*plan.patient, ImportFill::new_patient, fields_);
    show_fields();
    // Step 12: Save/Edit Patient.
    save_with(&workstation::save_button);
}

}  // namespace spiro::patients
