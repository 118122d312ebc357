#pragma once
// The "Patient" page of the patient window: the Patient ID (`GroupBox1`), Particulars (`GroupBox2`) and
// Patient Background (`GroupBox3`) groups, the portrait with Save/Edit Patient (`GroupBox10`) and the list of
// all patients with its company filter and the buttons New Patient, Delete and Close (`GroupBox11`). The page
// shows and takes its part of the patient's fields; the window connects the list and the buttons and watches
// the keys of the six Patient ID boxes.
#include <QWidget>
#include <array>

#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "ui/core/window_context.h"
#include "ui/patients/patient_controls.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace spiro::patients {

struct FieldControls;
class PatientPhoto;
class BirthDateBox;

class PatientPage : public QWidget {
    Q_OBJECT
  public:
    // The portrait shows and takes the picture of the patient being edited.
    PatientPage(core::WindowContext& context, QWidget* parent);

    // The page's part of the fields into its controls (the stored picture shown), and back.
    void show_fields(const PatientFields& f);
    void take_fields(PatientFields& f) const;
    // The patient list and its group's title from the state, without firing the list's click handler.
    void show_list(const PatientsState& state);
    // Captions, titles, hints and the gender and ethnicity items from the text table.
    void set_texts(const core::UiTexts& t);
    // Limited mode: the Patient ID, Particulars and Background groups cannot be edited.
    void set_editable(bool editable);
    // The company filter back to "All" (without its change handler). True when it read something else.
    bool reset_company_filter();
    // The portrait with no picture and the background memo empty.
    void show_no_picture();
    // The sex, ethnicity, birth date and background controls of the field handlers.
    void field_controls(FieldControls& c) const;

    // The six Patient ID boxes: Edit6 (last name), Edit3, Edit4, Edit1, Edit2, Edit5.
    std::array<QLineEdit*, 6> id_boxes() const;
    QLineEdit* last_name() const { return last_name_; }
    QListWidget* patient_list() const { return patient_list_; }        // ListBox1
    QComboBox* company_filter() const { return company_filter_; }     // ComboBox19
    QToolButton* save_button() const { return save_button_; }          // SpeedButton8
    QToolButton* new_button() const { return new_button_; }            // SpeedButton6
    QToolButton* delete_button() const { return delete_button_; }      // SpeedButton2
    QToolButton* close_button() const { return close_button_; }        // SpeedButton5

  private:
    void build_identity();
    void build_particulars();
    void build_background_and_portrait();
    void build_patient_list();

    core::WindowContext& context_;
    TextSetters texts_;
    QGroupBox *id_group_ = nullptr, *particulars_ = nullptr, *background_group_ = nullptr,
              *portrait_group_ = nullptr, *patients_group_ = nullptr;
    QLineEdit *last_name_ = nullptr, *first_name_ = nullptr, *patient_id_ = nullptr, *telephone_ = nullptr,
              *personnel_ = nullptr, *medical_ = nullptr;
    QComboBox *sex_ = nullptr, *ethnicity_ = nullptr;
    BirthDateBox* birth_date_ = nullptr;
    QPlainTextEdit* background_ = nullptr;
    PatientPhoto* photo_ = nullptr;
    QListWidget* patient_list_ = nullptr;
    QComboBox* company_filter_ = nullptr;
    QToolButton *save_button_ = nullptr, *new_button_ = nullptr, *delete_button_ = nullptr,
                *close_button_ = nullptr;
};

}  // namespace spiro::patients
