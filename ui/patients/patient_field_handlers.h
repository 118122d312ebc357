#pragma once
// The patient window's small field handlers: which edits mark the window's data as unsaved, the spin boxes'
// Enter key and arrows (height and weight with their unit labels, which also follow a typed value,
// bronchodilator hours, smoking years with the pack years), the line limits of the background and
// manual-report memos, the smoking-rate choice and the equation-set check of the Reference box. The window
// creates one and hands it its controls.
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "ui/core/window_context.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace spiro::patients {

class PatientSpinBox;

struct FieldControls {
    QComboBox *sex = nullptr, *ethnicity = nullptr;                                // JvComboBox2, JvComboBox1
    QComboBox *smoking = nullptr, *bronchodilator = nullptr, *position = nullptr;  // ComboBox4, 2, 1
    QComboBox* reference = nullptr;                                                // ComboBox18
    QComboBox *company = nullptr, *department = nullptr, *industry = nullptr, *occupation = nullptr,
              *medication = nullptr;                                 // ComboBox7, 5, 6, 11, 12
    QLineEdit* illness = nullptr;                                    // Edit12
    QDateEdit* birth_date = nullptr;                                 // JvDateTimePicker1
    QPlainTextEdit *background = nullptr, *manual_report = nullptr;  // Memo1, jvmemo1
    // JvSpinEdit1..8: height, weight, smoking years, last smoked, bronchodilator hours, room temperature,
    // humidity, pressure.
    PatientSpinBox *height = nullptr, *weight = nullptr, *smoking_years = nullptr, *quit_years = nullptr,
                   *bronch_hours = nullptr, *room_temp = nullptr, *humidity = nullptr, *pressure = nullptr;
    QLabel *height_label = nullptr, *weight_label = nullptr, *pack_years_label = nullptr;
};

class PatientFieldHandlers : public QObject {
    Q_OBJECT
  public:
    PatientFieldHandlers(core::WindowContext& context, const FieldControls& controls, QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void data_edited();              // `patient_data_saved` := 0
    void data_edited_if_selected();  // the same while a patient is selected
    void refresh_pack_years();
    void limit_lines(QPlainTextEdit* memo, int max_lines);
    void reference_chosen();
    // The patient's age from the birth date in the window (see reference_chosen).
    std::int32_t age_in_window() const;
    void connect_spin_boxes();

    core::WindowContext& context_;
    FieldControls c_;
    QPointer<QPlainTextEdit> typing_;  // the memo a key is being typed into
};

}  // namespace spiro::patients
