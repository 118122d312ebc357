#pragma once
// Form16: patients and consultations: selection, data, trends and export. Created once at start-up, shown and
// hidden, kept until the program ends.
//
// The "Patient" and "Consultations" pages hold the patient's and the consultation's fields under their
// controls' names; show_patient fills them from the test store and the two save buttons read them back
// through patients::PatientFields (patients/patient_fields.h), so the rules live in the logic.
#include <QWidget>
#include <string>

#include "core/ui/window_context.h"
#include "patients/patient_fields.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"

class QComboBox;
class QGroupBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace spiro::patients {

class PatientWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PatientWindow(core::WindowContext& context);

    // The command-line import: refill the pick lists from the list files and set the page captions (not
    // built yet: the pick lists come with the patient lists), then import the practice system's file (path
    // as given): a new patient is saved with a first consultation, a stored one gets a new consultation.
    // A file that cannot be read, a bad integer or an impossible birth date shows its message and saves
    // nothing.
    void prepare_for_import();
    void add_import(const std::string& path);

    // `show_patient`: the store's patient and consultation into the controls.
    void show_patient();
    // What a recall hands the window (memo texts, picture, the file's header bytes), then show_patient.
    void show_recalled(const core::ConsultationReadResult& read);
    // The hooks the consultation database's recall calls on this window.
    workstation::RecallHooks recall_hooks();

    // The controls' values as the logic sees them.
    PatientFields fields_from_controls() const;

    // The manual-report memo (`jvmemo1`), which the interpretation window keeps in step with its own.
    std::string manual_report_text() const;
    void set_manual_report_text(const std::string& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_patient_page(QWidget* page);
    void build_consultations_page(QWidget* page);
    void show_fields();
    // The first key typed in Last Name while no patient is being entered starts a new patient.
    void start_new_patient();
    void save_patient_page();
    void save_consultation_page();
    workstation::SaveContext save_context();
    // The weather group's caption back to "Weather" and its values in black (no longer marked as taken
    // from a device or as to be entered).
    void reset_weather();
    // Save/Edit Patient's import branch for a patient already stored at list entry `entry`.
    void import_into_stored_patient(int entry);

    core::WindowContext& context_;
    PatientFields fields_;  // what the controls do not hold: picture, header bytes, labels

    QTabWidget* pages_ = nullptr;
    QLineEdit *last_name_ = nullptr, *first_name_ = nullptr, *patient_id_ = nullptr, *telephone_ = nullptr,
              *personnel_ = nullptr, *medical_ = nullptr, *illness_ = nullptr;
    QComboBox *sex_ = nullptr, *ethnicity_ = nullptr, *smoking_ = nullptr, *bronchodilator_ = nullptr,
              *reference_ = nullptr, *position_ = nullptr, *company_ = nullptr, *department_ = nullptr,
              *industry_ = nullptr, *occupation_ = nullptr, *medication_ = nullptr;
    QDateEdit* birth_date_ = nullptr;
    QGroupBox* weather_ = nullptr;
    QPlainTextEdit *background_ = nullptr, *manual_report_ = nullptr;
    QLabel *portrait_ = nullptr, *height_label_ = nullptr, *weight_label_ = nullptr,
           *pack_years_label_ = nullptr;
    QSpinBox *height_ = nullptr, *weight_ = nullptr, *smoking_years_ = nullptr, *quit_years_ = nullptr,
             *bronch_hours_ = nullptr, *room_temp_ = nullptr, *humidity_ = nullptr, *pressure_ = nullptr;
    QToolButton *save_patient_button_ = nullptr, *save_consultation_button_ = nullptr;
};

}  // namespace spiro::patients
