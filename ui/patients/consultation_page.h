#pragma once
// The "Consultations" page of the patient window: the consultation's fields in the groups Particulars
// (`GroupBox5`: height and weight), Smoking (`GroupBox12`), Bronchodilator, Test Specifics, Weather, Work,
// Health and Manual Report (`GroupBox4`), and
// the patient's consultations (`GroupBox6`) with Add Consultation, Save/Edit, Allow Post, Delete and Close.
// The page shows and takes its part of the patient's fields and the weather group's look; the window
// connects the list and the buttons. A click on "Position" shows the consultation's sample rate in its place.
#include <QWidget>
#include <array>
#include <utility>

#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "ui/core/window_context.h"
#include "ui/patients/patient_controls.h"
#include "workstation/patient_window_actions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace spiro::patients {

struct FieldControls;

class ConsultationPage : public QWidget {
    Q_OBJECT
  public:
    ConsultationPage(core::WindowContext& context, QWidget* parent);

    // The page's part of the fields into its controls, and back.
    void show_fields(const PatientFields& f);
    void take_fields(PatientFields& f) const;
    // The consultation list and its group's title from the state, without firing the list's click handler.
    void show_list(const PatientsState& state);
    // Captions, titles and hints from the text table; the height and weight captions name the units the
    // boxes hold (the record's, shown again with the fields).
    void set_texts(const core::UiTexts& t);
    // Limited mode: the Work and Manual Report groups cannot be edited.
    void set_editable(bool editable);
    // The Manual Report group's title after a consultation was selected: the first test's time, or that the
    // consultation holds no test.
    void show_report_title(const core::ses& s, const core::UiTexts& t);

    // The weather group: a new consultation's source (caption, colour and values); back to "Weather" in
    // black; an import's caption with its boxes' text blue or black.
    void show_weather(const workstation::WeatherSource& weather);
    void reset_weather();
    void show_weather_look(const std::string& caption, bool blue);

    // The cursor into the height or weight box, its text selected.
    void focus_measure(BodyMeasure measure);

    // The field handlers' controls of this page.
    void field_controls(FieldControls& c) const;
    // The work and medication boxes by PickList: ComboBox7, ComboBox5, ComboBox6, ComboBox11, ComboBox12.
    std::array<QComboBox*, 5> work_boxes() const;

    QLineEdit* illness() const { return illness_; }                      // Edit12
    QPlainTextEdit* manual_report() const { return manual_report_; }     // jvmemo1
    QListWidget* consultation_list() const { return consultation_list_; }  // ListBox2
    QToolButton* add_button() const { return add_; }                     // SpeedButton1
    QToolButton* save_button() const { return save_; }                   // SpeedButton4
    QToolButton* allow_post_button() const { return allow_post_; }       // SpeedButton22
    QToolButton* delete_button() const { return delete_; }               // SpeedButton3
    QToolButton* close_button() const { return close_; }                 // SpeedButton7

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_body();
    QWidget* build_smoking();
    QWidget* build_bronchodilator();
    QWidget* build_specifics();
    QWidget* build_weather();
    QWidget* build_work();
    QWidget* build_health();
    QWidget* build_report();
    QWidget* build_consultation_list();
    void colour_weather(const QColor& colour);
    // The number boxes in the page's order.
    std::array<std::pair<NumberBox, QSpinBox*>, 8> number_boxes() const;
    // The height and weight captions: centimetres and kilograms, or inches and pounds.
    void show_units(std::int32_t unit_type, const core::UiTexts& t);

    core::WindowContext& context_;
    TextSetters texts_;
    QSpinBox *height_ = nullptr, *weight_ = nullptr, *smoking_years_ = nullptr, *quit_years_ = nullptr,
             *bronch_hours_ = nullptr, *room_temp_ = nullptr, *humidity_ = nullptr, *pressure_ = nullptr;
    QLabel *height_label_ = nullptr, *weight_label_ = nullptr, *pack_years_label_ = nullptr;
    QLabel *height_caption_ = nullptr, *weight_caption_ = nullptr, *position_label_ = nullptr;
    QComboBox *smoking_ = nullptr, *bronchodilator_ = nullptr, *reference_ = nullptr, *position_ = nullptr;
    QComboBox *company_ = nullptr, *department_ = nullptr, *industry_ = nullptr, *occupation_ = nullptr,
              *medication_ = nullptr;
    QLineEdit* illness_ = nullptr;
    QPlainTextEdit* manual_report_ = nullptr;
    QGroupBox *weather_ = nullptr, *work_ = nullptr, *report_ = nullptr, *consultations_group_ = nullptr;
    QListWidget* consultation_list_ = nullptr;
    QToolButton *add_ = nullptr, *save_ = nullptr, *allow_post_ = nullptr, *delete_ = nullptr,
                *close_ = nullptr;
};

}  // namespace spiro::patients
