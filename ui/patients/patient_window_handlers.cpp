// The patient window's handlers of the Patient and Consultations pages: the two lists, the company filter,
// the typing rule of the Patient ID boxes, New Patient, the save, delete, add, Allow Post and Close buttons,
// and the practice-system import. Each calls its workstation action (workstation/patient_window_actions.h,
// workstation/new_patient.h, workstation/patient_saving.h) and shows what changed.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/ui_texts.h"
#include "patients/patients_state.h"
#include "ui/patients/consultation_page.h"
#include "ui/patients/patient_page.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/qt_text.h"
#include "workstation/edited_patient.h"
#include "workstation/main_window_flags.h"
#include "workstation/new_patient.h"
#include "workstation/practice_import_saving.h"
#include "workstation/workstation.h"

namespace spiro::patients {

void PatientWindow::connect_patient_page() {
    PatientPage& page = *patient_page_;
    for (QLineEdit* box : page.id_boxes()) box->installEventFilter(this);
    connect(page.save_button(), &QToolButton::clicked, this,
            [this] { save_with(&workstation::save_button); });
    // An entry highlighted by the keys (arrows, Home/End, PgUp/PgDn, typing), by an assistive technology's
    // select action or by the mouse's press is selected as a click selects it: the patient highlighted is the
    // patient the window shows. The choice runs once the list has finished with the event that moved the
    // highlight (the choice rebuilds the list), or at the click that ends the press, whichever comes first.
    // The list's own showing blocks its signals.
    QListWidget* patients = page.patient_list();
    patients->viewport()->installEventFilter(this);
    connect(patients, &QListWidget::itemSelectionChanged, this, [this] {
        const int selected = context_.workstation.patients->patient_list_index;
        const int row = highlighted_row(*patient_page_->patient_list(), selected);
        if (row < 0 || row == selected) return;
        patient_choice_.highlighted(row);
        QMetaObject::invokeMethod(
            this, [this] { patient_choice_.run_pending([this](int r) { patient_clicked(r); }); },
            Qt::QueuedConnection);
    });
    // A click selects, also on the entry already highlighted (the list shows `patient_index` after a show).
    connect(patients, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        patient_choice_.clicked(patient_page_->patient_list()->row(item), [this](int r) { patient_clicked(r); });
    });
    connect(page.company_filter(), &QComboBox::currentTextChanged, this,
            &PatientWindow::company_filter_changed);
    connect(page.new_button(), &QToolButton::clicked, this, &PatientWindow::new_patient_clicked);
    connect(page.delete_button(), &QToolButton::clicked, this, [this] {
        take_controls();
        workstation::SaveContext c = save_context();
        // The deleted consultations' path leaves the status line with them.
        if (workstation::delete_patient(c, view())) status_line_->clear();
    });
    connect(page.close_button(), &QToolButton::clicked, this,
            [this] { close_with(&workstation::patient_page_close); });
}

void PatientWindow::connect_consultation_page() {
    ConsultationPage& page = *consultation_page_;
    // As in the patient list: the entry highlighted by the keys, an assistive technology or the mouse's press
    // is selected as a click selects it.
    QListWidget* consultations = page.consultation_list();
    consultations->viewport()->installEventFilter(this);
    connect(consultations, &QListWidget::itemSelectionChanged, this, [this] {
        const int selected = context_.workstation.patients->selected_consultation;
        const int row = highlighted_row(*consultation_page_->consultation_list(), selected);
        if (row < 0 || row == selected) return;
        consultation_choice_.highlighted(row);
        QMetaObject::invokeMethod(
            this,
            [this] { consultation_choice_.run_pending([this](int r) { consultation_clicked(r); }); },
            Qt::QueuedConnection);
    });
    connect(consultations, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        consultation_choice_.clicked(consultation_page_->consultation_list()->row(item),
                                     [this](int r) { consultation_clicked(r); });
    });
    connect(page.save_button(), &QToolButton::clicked, this,
            [this] { save_with(&workstation::save_consultation_button); });
    connect(page.add_button(), &QToolButton::clicked, this, [this] {
        take_controls();
        workstation::SaveContext c = save_context();
        workstation::add_consultation(c, view());
        show_fields();
        show_lists();
        // The new consultation holds no test yet: the caption must not keep the previous one's test time.
        consultation_page_->show_report_title(context_.workstation.session, context_.workstation.texts);
    });
    connect(page.allow_post_button(), &QToolButton::clicked, this, [this] {
        workstation::SaveContext c = save_context();
        workstation::allow_post(c, view());
        if (main_.toolbar_changed) main_.toolbar_changed();
    });
    connect(page.delete_button(), &QToolButton::clicked, this, [this] {
        take_controls();
        workstation::SaveContext c = save_context();
        workstation::delete_consultation(c, view());
    });
    connect(page.close_button(), &QToolButton::clicked, this, [this] {
        settle_unchanged();
        const int ethnicity = record().ethnicity_index;
        workstation::SaveContext c = save_context();
        if (!workstation::consultations_page_close(c, view(), ethnicity)) return;
        close();
    });
}

int PatientWindow::highlighted_row(const QListWidget& list, int selected) {
    // One entry is highlighted in a single-selection list; should an assistive technology add one to the
    // entry selected, the one added is the choice.
    int row = -1;
    for (QListWidgetItem* item : list.selectedItems()) {
        const int r = list.row(item);
        if (row < 0 || r != selected) row = r;
    }
    return row;
}

bool PatientWindow::eventFilter(QObject* watched, QEvent* event) {
    // A new press starts a new choice: its click is not taken for one the keys made before.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == patient_page_->patient_list()->viewport()) patient_choice_.pressed();
        if (watched == consultation_page_->consultation_list()->viewport()) consultation_choice_.pressed();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only keys that type (characters, Backspace, Enter) count; Shift, arrows and Tab do not.
    const bool types = enter || key->key() == Qt::Key_Backspace ||
                       (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab);
    if (!types) return QWidget::eventFilter(watched, event);
    workstation::Workstation& ws = context_.workstation;
    workstation::mark_patient_page_unsaved(ws);
    workstation::mark_patient_data_unsaved(ws);
    if (ws.patients->patient_entry_active == 1) {
        if (enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (watched == patient_page_->last_name()) {
        start_new_patient();
    } else {
        context_.messages.information(ws.texts->txt_select_patient_or_new);
    }
    return false;  // the key still goes into the box
}

void PatientWindow::start_new_patient() {
    workstation::SaveContext c = save_context();
    workstation::start_new_patient(c, view());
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
    if (!workstation::select_consultation(c, view(), row)) {
        const QSignalBlocker block(consultation_page_->consultation_list());
        consultation_page_->consultation_list()->setCurrentRow(
            context_.workstation.patients->selected_consultation);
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
    take_controls();
    workstation::SaveContext c = save_context();
    workstation::save_and_show(c, view(), save);
}

void PatientWindow::import_into_stored_patient(int entry) {
    workstation::SaveContext save = save_context();
    const workstation::ImportIntoExisting done = workstation::import_into_existing_patient(save, entry);
    if (done.weather.caption.empty()) return;
    consultation_page_->show_weather_look(done.weather.caption, done.weather.blue);
}

void PatientWindow::add_import(const std::string& path) {
    workstation::SaveContext c = save_context();
    workstation::import_practice_patient(c, view(), path);
    patient_page_->last_name()->setFocus();
}

}  // namespace spiro::patients
