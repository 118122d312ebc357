/*
 * Shows and edits the settings' per-field import and edit flags: one row per patient-record field,
 * each with an Import and an Edit check box. Every toggle is written to the workstation state at
 * once through set_import_flag or set_edit_flag. Showing the window reloads the settings file
 * before the boxes are refreshed, and closing it saves the settings as the user's save. The
 * language test button loads a language file into the text table and then calls the
 * language_loaded_ callback.
 */
#include "ui/patients/integration_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/ui_texts.h"
#include "patients/patients_state.h"
#include "ui/platform/qt_text.h"
#include "ui/platform/window_front.h"
#include "workstation/settings_loading.h"
#include "workstation/edited_patient.h"
#include "workstation/language_trial.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {

// The caption of each field's row, in the order of the flags in the settings file: Last Name, First Name,
// ID, Telephone, Gender, Ethnicity, Birth, Reference, Background, Height, Weight, Smoking, Illness, Company,
// Department, Industry, Occupation, Medicine.
constexpr std::array<std::string core::UiTexts::*, kIntegrationFields> kFieldTexts{
    &core::UiTexts::txt_last_name,     &core::UiTexts::txt_first_name,
    &core::UiTexts::txt_patient_id,    &core::UiTexts::txt_telephone,
    &core::UiTexts::txt_gender,        &core::UiTexts::txt_ethnic,
    &core::UiTexts::txt_date_of_birth, &core::UiTexts::txt_reference,
    &core::UiTexts::txt_patient_background, &core::UiTexts::txt_height,
    &core::UiTexts::txt_weight,        &core::UiTexts::txt_smoking,
    &core::UiTexts::txt_illness,       &core::UiTexts::txt_company,
    &core::UiTexts::txt_department,    &core::UiTexts::txt_industry,
    &core::UiTexts::txt_occupation,    &core::UiTexts::txt_medication};

}  // namespace

IntegrationWindow::IntegrationWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Integration"));
    auto* layout = new QVBoxLayout(this);
    fields_group_ = new QGroupBox(this);
    fields_group_->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(fields_group_);
    grid->setVerticalSpacing(2);
    import_heading_ = new QLabel(QStringLiteral("Import"), fields_group_);
    edit_heading_ = new QLabel(QStringLiteral("Edit"), fields_group_);
    grid->addWidget(import_heading_, 0, 1, Qt::AlignHCenter);
    grid->addWidget(edit_heading_, 0, 2, Qt::AlignHCenter);
    // Row 0 holds the headings, so field i sits on grid row i + 1. For i = 0 the widgets are
    // Label1 and CheckBox1 for Import, and CheckBox(1 + kIntegrationFields) for Edit, so the Edit
    // boxes are numbered after all the Import boxes.
    for (std::size_t i = 0; i < kIntegrationFields; ++i) {
        const int row = static_cast<int>(i) + 1;
        labels_[i] = new QLabel(fields_group_);
        labels_[i]->setObjectName(QStringLiteral("Label%1").arg(row));
        import_boxes_[i] = new QCheckBox(fields_group_);
        import_boxes_[i]->setObjectName(QStringLiteral("CheckBox%1").arg(row));
        edit_boxes_[i] = new QCheckBox(fields_group_);
        edit_boxes_[i]->setObjectName(
            QStringLiteral("CheckBox%1").arg(row + static_cast<int>(kIntegrationFields)));
        grid->addWidget(labels_[i], row, 0);
        grid->addWidget(import_boxes_[i], row, 1, Qt::AlignHCenter);
        grid->addWidget(edit_boxes_[i], row, 2, Qt::AlignHCenter);
        // Each click stores its box at once, so a shut-down with the window open saves it too.
        connect(import_boxes_[i], &QCheckBox::toggled, this,
                [this, i](bool on) { workstation::set_import_flag(context_.workstation, i, on); });
        connect(edit_boxes_[i], &QCheckBox::toggled, this,
                [this, i](bool on) { workstation::set_edit_flag(context_.workstation, i, on); });
    }
    layout->addWidget(fields_group_);
    language_button_ = new QPushButton(QStringLiteral("Test language.txt"), this);
    language_button_->setObjectName(QStringLiteral("Button1"));
    language_button_->setToolTip(QStringLiteral("Loads language.txt of the data folder into every text"));
    connect(language_button_, &QPushButton::clicked, this, &IntegrationWindow::load_test_language);
    layout->addWidget(language_button_);
    set_texts();
}

// Refuses to open while the work mode is testing and the session already holds a test, so the
// flags cannot change partway through a session.
void IntegrationWindow::open_from_menu() {
    const workstation::Workstation& ws = context_.workstation;
    if (ws.core->store.work_mode == core::WorkMode::testing && ws.session->test_count > 0) {
        context_.messages.warning(ws.texts->txt_unable_change_settings_test);
        return;
    }
    platform::show_in_front(*this);
}

// An error is reported, but the texts are still refreshed and the callback still runs, so the
// windows show whatever text table is loaded now.
void IntegrationWindow::load_test_language() {
    if (const auto error = workstation::load_test_language(context_.workstation))
        context_.messages.error(*error);
    set_texts();
    if (language_loaded_) language_loaded_();
}

// Row captions come through kFieldTexts, so caption i always names the field that flag i belongs
// to.
void IntegrationWindow::set_texts() {
    const core::UiTexts& t = context_.workstation.texts;
    fields_group_->setTitle(platform::shown_text(t.txt_patient_record));
    for (std::size_t i = 0; i < kIntegrationFields; ++i)
        labels_[i]->setText(platform::shown_text(t.*kFieldTexts[i]));
}

// setChecked emits toggled only when a box changes, and the handler then stores the same value it
// was just given, so refreshing never alters the stored flags.
void IntegrationWindow::show_flags() {
    const PatientsState& p = context_.workstation.patients;
    for (std::size_t i = 0; i < kIntegrationFields; ++i) {
        import_boxes_[i]->setChecked(p.import_flags[i] != 0);
        edit_boxes_[i]->setChecked(p.edit_flags[i] != 0);
    }
}

// The file is read again on every show, so the boxes show the saved flags and not values edited
// earlier and left unsaved. A load error is reported, and the boxes then show whatever the state
// holds.
void IntegrationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    workstation::Workstation& ws = context_.workstation;
    if (const auto error = workstation::load_settings(ws, workstation::current_settings_environment(ws)))
        context_.messages.error(*error);
    set_texts();
    show_flags();
}

// QWidget::closeEvent accepts the close, so the window shuts even when saving fails.
void IntegrationWindow::closeEvent(QCloseEvent* event) {
    workstation::Workstation& ws = context_.workstation;
    // The user's save: it replaces a settings file start-up could not read. A settings file that cannot be
    // written is reported; the boxes stay stored for the save at shut-down.
    if (const auto error = workstation::save_settings(ws, workstation::current_settings_environment(ws),
                                                      core::SettingsSaver::user))
        context_.messages.error(*error);
    QWidget::closeEvent(event);
}

}  // namespace spiro::patients
