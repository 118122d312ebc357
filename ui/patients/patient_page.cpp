/*
 * Builds the Patient page: the identity and particulars forms on the left, the background memo and
 * portrait in the middle, and the patient list with its company filter and buttons on the right.
 * Each builder creates its group and registers caption, title or hint setters in texts_, which
 * set_texts later runs against the current table. show_fields and take_fields copy a PatientFields
 * record into and out of the controls, converting between stored and shown text. show_list refills
 * the list from PatientsState. field_controls passes four of the page's controls to the caller's
 * FieldControls.
 */
#include "ui/patients/patient_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "core/ui_texts.h"
#include "ui/patients/birth_date_box.h"
#include "ui/patients/patient_field_handlers.h"
#include "ui/patients/patient_photo.h"
#include "ui/platform/qt_text.h"
#include "workstation/workstation.h"

namespace spiro::patients {

PatientPage::PatientPage(core::WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    // The builders must run before the layout code below, because it adds the groups they create.
    build_identity();
    build_particulars();
    build_background_and_portrait();
    build_patient_list();

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(id_group_);
    left->addWidget(particulars_);
    auto* middle = new QVBoxLayout;
    middle->addWidget(background_group_);
    middle->addWidget(portrait_group_);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(patients_group_);
}

void PatientPage::build_identity() {
    id_group_ = new QGroupBox(QStringLiteral("Patient ID"), this);
    id_group_->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(id_group_);
    // Names, ID and telephone are limited to 25 typed characters. Personnel and medical numbers
    // pass 0, so line_edit adds no validator and their typed length is unlimited.
    last_name_ = line_edit("Edit6", 25, id_group_);
    first_name_ = line_edit("Edit3", 25, id_group_);
    patient_id_ = line_edit("Edit4", 25, id_group_);
    telephone_ = line_edit("Edit1", 25, id_group_);
    personnel_ = line_edit("Edit2", 0, id_group_);
    medical_ = line_edit("Edit5", 0, id_group_);
    // row creates the label, registers its caption and adds the form row. It returns the label so
    // that a caller can register a setter of its own.
    const auto row = [&](const char* name, TextSetters::Text text, QWidget* field) {
        QLabel* label = named_label(name, id_group_);
        texts_.caption(label, text);
        form->addRow(label, field);
        return label;
    };
    row("Label2", &core::UiTexts::txt_last_name, last_name_);
    row("Label3", &core::UiTexts::txt_first_name, first_name_);
    // A null text adds no caption setter. The setter added below builds this caption from txt_code
    // followed by the fixed " (ID/SS#)".
    QLabel* code_label = row("Label4", nullptr, patient_id_);
    texts_.add([code_label](const core::UiTexts& t) {
        code_label->setText(platform::shown_text(t.txt_code + " (ID/SS#)"));
    });
    row("Label10", &core::UiTexts::txt_telephone, telephone_);
    row("Label32", &core::UiTexts::txt_personnel_no, personnel_);
    row("Label33", &core::UiTexts::txt_medical_no, medical_);
}

void PatientPage::build_particulars() {
    // The gender and ethnicity items are read from the table as it is at construction; set_texts
    // later replaces their texts in place.
    const core::UiTexts& texts = context_.workstation.texts;
    particulars_ = new QGroupBox(QStringLiteral("Particulars"), this);
    particulars_->setObjectName(QStringLiteral("GroupBox2"));
    auto* form = new QFormLayout(particulars_);
    sex_ = list_box("JvComboBox2", sex_items(texts), particulars_);
    ethnicity_ = list_box("JvComboBox1", ethnicity_items(texts), particulars_);
    birth_date_ = new BirthDateBox(particulars_);
    birth_date_->setObjectName(QStringLiteral("JvDateTimePicker1"));
    birth_date_->setDateRange(QDate(1700, 1, 1), QDate(9000, 12, 31));
    // The box's refusal message is converted to stored text and shown as a warning.
    birth_date_->on_refused(
        [this](const QString& message) { context_.messages.warning(platform::stored_text(message)); });
    const std::tuple<const char*, TextSetters::Text, QWidget*> rows[] = {
        {"Label6", &core::UiTexts::txt_gender, sex_},
        {"Label7", &core::UiTexts::txt_ethnicity, ethnicity_},
        {"Label8", &core::UiTexts::txt_birthdate, birth_date_}};
    // Each label gets an objectName for lookup and a caption setter, as in build_identity.
    for (const auto& [name, text, field] : rows) {
        QLabel* label = named_label(name, particulars_);
        texts_.caption(label, text);
        form->addRow(label, field);
    }
}

void PatientPage::build_background_and_portrait() {
    background_group_ = new QGroupBox(QStringLiteral("Patient Background"), this);
    background_group_->setObjectName(QStringLiteral("GroupBox3"));
    auto* background_layout = new QVBoxLayout(background_group_);
    background_ = new QPlainTextEdit(background_group_);
    background_->setObjectName(QStringLiteral("Memo1"));
    // The memo takes the background text as its hint; set_texts gives the group's title the same
    // text.
    texts_.hint(background_, &core::UiTexts::txt_patient_background);
    background_layout->addWidget(background_);

    portrait_group_ = new QGroupBox(QStringLiteral("Portrait"), this);
    portrait_group_->setObjectName(QStringLiteral("GroupBox10"));
    texts_.title(portrait_group_, &core::UiTexts::txt_portrait);
    auto* portrait_layout = new QVBoxLayout(portrait_group_);
    // "No Photo" is the label's starting text. PatientPhoto is given this label by reference, and
    // show_fields and show_no_picture call its show_stored.
    auto* portrait = new QLabel(QStringLiteral("No Photo"), portrait_group_);
    portrait->setObjectName(QStringLiteral("Image2"));
    portrait->setAlignment(Qt::AlignCenter);
    texts_.hint(portrait, &core::UiTexts::txt_click_to_add_picture);
    portrait_layout->addWidget(portrait);
    photo_ = new PatientPhoto(context_, *portrait, this);
    save_button_ = tool_button("SpeedButton8", QStringLiteral("Save/Edit Patient"), portrait_group_);
    portrait_layout->addWidget(save_button_);
}

// All patients: the company filter, the list and the buttons of the list.
void PatientPage::build_patient_list() {
    patients_group_ = new QGroupBox(QStringLiteral("All Patients"), this);
    patients_group_->setObjectName(QStringLiteral("GroupBox11"));
    auto* layout = new QVBoxLayout(patients_group_);
    auto* filter_row = new QHBoxLayout;
    auto* company_label = new QLabel(QStringLiteral("Company"), patients_group_);
    company_label->setObjectName(QStringLiteral("Label31"));
    texts_.caption(company_label, &core::UiTexts::txt_company);
    company_filter_ = new QComboBox(patients_group_);
    company_filter_->setObjectName(QStringLiteral("ComboBox19"));
    // The filter starts with a single entry, the "all" text of the table at construction.
    // reset_company_filter compares against this text and selects index 0 to return to it.
    company_filter_->addItem(platform::shown_text(context_.workstation.texts->txt_all));
    filter_row->addWidget(company_label);
    filter_row->addWidget(company_filter_);
    layout->addLayout(filter_row);
    patient_list_ = new QListWidget(patients_group_);
    patient_list_->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(patient_list_);
    auto* buttons = new QHBoxLayout;
    new_button_ = tool_button("SpeedButton6", QStringLiteral("New Patient"), patients_group_);
    delete_button_ = tool_button("SpeedButton2", QStringLiteral("Delete"), patients_group_);
    close_button_ = tool_button("SpeedButton5", QStringLiteral("Close"), patients_group_);
    for (QToolButton* b : {new_button_, delete_button_, close_button_}) buttons->addWidget(b);
    layout->addLayout(buttons);
}

std::array<QLineEdit*, 6> PatientPage::id_boxes() const {
    // The boxes are returned in the order of the form's rows.
    return {last_name_, first_name_, patient_id_, telephone_, personnel_, medical_};
}

void PatientPage::show_fields(const PatientFields& f) {
    last_name_->setText(platform::shown_text(f.last_name));
    first_name_->setText(platform::shown_text(f.first_name));
    patient_id_->setText(platform::shown_text(f.patient_id));
    telephone_->setText(platform::shown_text(f.telephone));
    personnel_->setText(platform::shown_text(f.personnel_number));
    medical_->setText(platform::shown_text(f.medical_number));
    set_index(sex_, f.sex_index);
    set_index(ethnicity_, f.ethnicity_index);
    // Typing in progress is dropped before the stored date is set; this pairs with finish_typing
    // in take_fields.
    birth_date_->drop_typing();
    birth_date_->setDate(QDate(f.birth_year, f.birth_month, f.birth_day));
    background_->setPlainText(platform::shown_text(f.background));
    photo_->show_stored();
}

void PatientPage::take_fields(PatientFields& f) const {
    f.last_name = platform::stored_text(last_name_->text());
    f.first_name = platform::stored_text(first_name_->text());
    f.patient_id = platform::stored_text(patient_id_->text());
    f.telephone = platform::stored_text(telephone_->text());
    f.personnel_number = platform::stored_text(personnel_->text());
    f.medical_number = platform::stored_text(medical_->text());
    // currentIndex is -1 when nothing is selected, for example after set_index was given an index
    // past the items, so -1 can be stored.
    f.sex_index = sex_->currentIndex();
    f.ethnicity_index = ethnicity_->currentIndex();
    // A date still being typed is taken (or refused, and the box's date kept) before it is read.
    birth_date_->finish_typing();
    const QDate birth = birth_date_->date();
    f.birth_day = birth.day();
    f.birth_month = birth.month();
    f.birth_year = birth.year();
    f.background = platform::stored_text(background_->toPlainText());
}

void PatientPage::show_list(const PatientsState& state) {
    {
        // While the list is cleared, refilled and given its current row, its signals are blocked,
        // so handlers connected to the list do not react to the refill. The blocker's scope ends
        // before the title is set.
        const QSignalBlocker block(patient_list_);
        patient_list_->clear();
        for (const PatientListEntry& entry : state.patient_list)
            patient_list_->addItem(platform::shown_text(entry.names));
        patient_list_->setCurrentRow(state.patient_list_index);
    }
    // With twelve entries, the title reads the all-patients text followed by a space and "12".
    patients_group_->setTitle(platform::shown_text(context_.workstation.texts->txt_all_patients + " " +
                                                   std::to_string(state.patient_list.size())));
}

void PatientPage::set_texts(const core::UiTexts& t) {
    // texts_.apply runs first; the portrait group's title comes from its registered setter, and
    // the other group titles are set below.
    texts_.apply(t);
    id_group_->setTitle(platform::shown_text(t.txt_patient_id));
    // The list's box reads "Total Patients" until the list is shown with its count (show_list).
    patients_group_->setTitle(platform::shown_text(t.txt_total_patients));
    particulars_->setTitle(platform::shown_text(t.txt_particulars));
    background_group_->setTitle(platform::shown_text(t.txt_patient_background));
    patient_list_->setToolTip(platform::shown_text(t.txt_click_name_select_patient));
    // The items of the gender and ethnicity lists are texts of the table too: taken again like the captions,
    // so a language tried after start-up (the Integration window's button) reaches them as it reaches the
    // Export page's lists.
    retext_items(sex_, sex_items(t));
    retext_items(ethnicity_, ethnicity_items(t));
}

void PatientPage::set_editable(bool editable) {
    // Only these three groups are enabled or disabled; the portrait group and the patient list
    // stay usable either way.
    for (QGroupBox* group : {id_group_, particulars_, background_group_}) group->setEnabled(editable);
}

// This returns true only when it changed the filter. If the current entry already reads "all",
// nothing is done.
bool PatientPage::reset_company_filter() {
    if (company_filter_->currentText() == platform::shown_text(context_.workstation.texts->txt_all))
        return false;
    // The index change emits no signals, so the caller decides from the return value whether to
    // refill the list.
    const QSignalBlocker block(company_filter_);
    company_filter_->setCurrentIndex(0);
    return true;
}

void PatientPage::show_no_picture() {
    photo_->show_stored();
    // Clearing the memo emits textChanged, but the field handlers cut lines only while a key is
    // being typed into it, so this clear is left alone.
    background_->clear();
}

// Only the four controls this page owns are filled in; the other members of FieldControls are left
// as the caller set them.
void PatientPage::field_controls(FieldControls& c) const {
    c.sex = sex_;
    c.ethnicity = ethnicity_;
    c.birth_date = birth_date_;
    c.background = background_;
}

}  // namespace spiro::patients
