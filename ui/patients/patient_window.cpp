#include "ui/patients/patient_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "patients/field_rules.h"
#include "patients/import_fields.h"
#include "patients/patient_list.h"
#include "ui/patients/export_page.h"
#include "ui/patients/patient_controls.h"
#include "ui/patients/patient_field_handlers.h"
#include "ui/patients/patient_photo.h"
#include "ui/patients/patient_spin_box.h"
#include "ui/patients/pick_list_controls.h"
#include "ui/patients/trends_page.h"
#include "ui/platform/qt_text.h"
#include "workstation/new_patient.h"
#include "workstation/patient_saving.h"
#include "workstation/practice_import_saving.h"
#include "workstation/trend_actions.h"

namespace spiro::patients {

namespace {
QLineEdit* line_edit(const char* name, int limit, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (limit > 0) limit_typed(edit, limit);
    return edit;
}

QComboBox* list_box(const char* name, const std::vector<std::string>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : items) box->addItem(platform::shown_text(item));
    return box;
}

QSpinBox* spin(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* box = new PatientSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

void set_index(QComboBox* box, int index) {
    box->setCurrentIndex(index < box->count() ? index : -1);
}

QLabel* named_label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
}  // namespace

PatientWindow::PatientWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Patient Data"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(729, 573);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);
    auto* patient_page = new QWidget(pages_);
    auto* consultations_page = new QWidget(pages_);
    patient_page->setObjectName(QStringLiteral("Patient"));
    consultations_page->setObjectName(QStringLiteral("Consultations"));
    pages_->addTab(patient_page, QStringLiteral("Patient"));
    pages_->addTab(consultations_page, QStringLiteral("Consultations"));
    auto* trends_page = trends_page_ = new TrendsPage(context_, pages_);
    auto* export_page = new QWidget(pages_);
    trends_page->setObjectName(QStringLiteral("Trends"));
    export_page->setObjectName(QStringLiteral("TabSheet3"));
    pages_->addTab(trends_page, QStringLiteral("Trends"));
    pages_->addTab(export_page, QStringLiteral("Export"));
    build_patient_page(patient_page);
    build_consultations_page(consultations_page);

    // The Trends page holds its own controls; the Export page's search boxes, which the pick lists fill,
    // come from the Export page.
    QToolButton* trends_close = trends_page_->close_button();
    connect(trends_page_->print_button(), &QToolButton::clicked, this, &PatientWindow::print_trends);
    auto* export_layout = new QVBoxLayout(export_page);
    export_page_ = new ExportPage(context_, export_page);
    search_company_ = export_page_->company();
    search_department_ = export_page_->department();
    search_industry_ = export_page_->industry();
    search_occupation_ = export_page_->occupation();
    search_medication_ = export_page_->medication();
    export_layout->addWidget(export_page_);
    auto* export_close = tool_button("SpeedButton26", QStringLiteral("Close"), export_page);
    export_layout->addStretch();
    export_layout->addWidget(export_close);
    for (QToolButton* b : {trends_close, export_close})
        connect(b, &QToolButton::clicked, this, [this] { close_with(&workstation::other_page_close); });

    status_line_ = new QLabel(this);
    status_line_->setObjectName(QStringLiteral("StatusBar1"));
    status_line_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(status_line_);
    export_page_->set_status([this](const std::filesystem::path& file) {
        show_path(file);
        status_line_->repaint();
    });
    connect(pages_, &QTabWidget::currentChanged, this, &PatientWindow::page_changed);
    pick_lists_ = new PickListControls(
        context_,
        PickListBoxes{
            {company_, department_, industry_, occupation_, medication_},
            {search_company_, search_department_, search_industry_, search_occupation_, search_medication_},
            company_filter_},
        this);
    pick_lists_->on_filter_reset([this] { company_filter_changed(); });
    const auto arrows = [](QSpinBox* box) { return static_cast<PatientSpinBox*>(box); };
    field_handlers_ = new PatientFieldHandlers(context_,
                                               FieldControls{sex_,
                                                             ethnicity_,
                                                             smoking_,
                                                             bronchodilator_,
                                                             position_,
                                                             reference_,
                                                             company_,
                                                             department_,
                                                             industry_,
                                                             occupation_,
                                                             medication_,
                                                             illness_,
                                                             birth_date_,
                                                             background_,
                                                             manual_report_,
                                                             arrows(height_),
                                                             arrows(weight_),
                                                             arrows(smoking_years_),
                                                             arrows(quit_years_),
                                                             arrows(bronch_hours_),
                                                             arrows(room_temp_),
                                                             arrows(humidity_),
                                                             arrows(pressure_),
                                                             height_label_,
                                                             weight_label_,
                                                             pack_years_label_},
                                               this);
    set_texts();
    show_fields();
    // Creating this window opens a gate: the command-line import may run.
    workstation::patient_window_created(context_.workstation);
}

void PatientWindow::build_patient_page(QWidget* page) {
    const core::UiTexts& texts = context_.workstation.texts;
    auto* layout = new QHBoxLayout(page);
    auto* id_group = id_group_ = new QGroupBox(QStringLiteral("Patient ID"), page);
    id_group->setObjectName(QStringLiteral("GroupBox1"));
    auto* id_form = new QFormLayout(id_group);
    last_name_ = line_edit("Edit6", 25, id_group);
    first_name_ = line_edit("Edit3", 25, id_group);
    patient_id_ = line_edit("Edit4", 25, id_group);
    telephone_ = line_edit("Edit1", 25, id_group);
    personnel_ = line_edit("Edit2", 0, id_group);
    medical_ = line_edit("Edit5", 0, id_group);
    const auto id_row = [&](const char* name, std::string core::UiTexts::*text, QWidget* field) {
        QLabel* label = named_label(name, id_group);
        caption(label, text);
        id_form->addRow(label, field);
        return label;
    };
    id_row("Label2", &core::UiTexts::txt_last_name, last_name_);
    id_row("Label3", &core::UiTexts::txt_first_name, first_name_);
    QLabel* code_label = id_row("Label4", nullptr, patient_id_);
    text_setters_.push_back([code_label](const core::UiTexts& t) {
        code_label->setText(platform::shown_text(t.txt_code + " (ID/SS#)"));
    });
    id_row("Label10", &core::UiTexts::txt_telephone, telephone_);
    id_row("Label32", &core::UiTexts::txt_personnel_no, personnel_);
    id_row("Label33", &core::UiTexts::txt_medical_no, medical_);
    for (QLineEdit* edit : {last_name_, first_name_, patient_id_, telephone_, personnel_, medical_}) {
        edit->installEventFilter(this);
    }

    auto* particulars = particulars_ = new QGroupBox(QStringLiteral("Particulars"), page);
    particulars->setObjectName(QStringLiteral("GroupBox2"));
    auto* particulars_form = new QFormLayout(particulars);
    sex_ = list_box("JvComboBox2", sex_items(texts), particulars);
    ethnicity_ = list_box("JvComboBox1", ethnicity_items(texts), particulars);
    birth_date_ = new QDateEdit(particulars);
    birth_date_->setObjectName(QStringLiteral("JvDateTimePicker1"));
    birth_date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    birth_date_->setDateRange(QDate(1700, 1, 1), QDate(9000, 12, 31));
    const std::pair<const char*, std::string core::UiTexts::*> particulars_rows[] = {
        {"Label6", &core::UiTexts::txt_gender},
        {"Label7", &core::UiTexts::txt_ethnicity},
        {"Label8", &core::UiTexts::txt_birthdate}};
    QWidget* particulars_fields[] = {sex_, ethnicity_, birth_date_};
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel* label = named_label(particulars_rows[i].first, particulars);
        caption(label, particulars_rows[i].second);
        particulars_form->addRow(label, particulars_fields[i]);
    }

    auto* background_group = background_group_ = new QGroupBox(QStringLiteral("Patient Background"), page);
    background_group->setObjectName(QStringLiteral("GroupBox3"));
    auto* background_layout = new QVBoxLayout(background_group);
    background_ = new QPlainTextEdit(background_group);
    background_->setObjectName(QStringLiteral("Memo1"));
    hint(background_, &core::UiTexts::txt_patient_background);
    background_layout->addWidget(background_);

    auto* portrait_group = new QGroupBox(QStringLiteral("Portrait"), page);
    portrait_group->setObjectName(QStringLiteral("GroupBox10"));
    title(portrait_group, &core::UiTexts::txt_portrait);
    auto* portrait_layout = new QVBoxLayout(portrait_group);
    portrait_ = new QLabel(QStringLiteral("No Photo"), portrait_group);
    portrait_->setObjectName(QStringLiteral("Image2"));
    portrait_->setAlignment(Qt::AlignCenter);
    hint(portrait_, &core::UiTexts::txt_click_to_add_picture);
    portrait_layout->addWidget(portrait_);
    photo_ = new PatientPhoto(context_, *portrait_, fields_, this);
    save_patient_button_ = tool_button("SpeedButton8", QStringLiteral("Save/Edit Patient"), portrait_group);
    portrait_layout->addWidget(save_patient_button_);
    connect(save_patient_button_, &QToolButton::clicked, this, &PatientWindow::save_patient_page);

    // All patients: the company filter, the list and the buttons of the list.
    patients_group_ = new QGroupBox(QStringLiteral("All Patients"), page);
    patients_group_->setObjectName(QStringLiteral("GroupBox11"));
    auto* list_layout = new QVBoxLayout(patients_group_);
    auto* filter_row = new QHBoxLayout;
    auto* company_label = new QLabel(QStringLiteral("Company"), patients_group_);
    company_label->setObjectName(QStringLiteral("Label31"));
    caption(company_label, &core::UiTexts::txt_company);
    company_filter_ = new QComboBox(patients_group_);
    company_filter_->setObjectName(QStringLiteral("ComboBox19"));
    company_filter_->addItem(platform::shown_text(texts.txt_all));
    filter_row->addWidget(company_label);
    filter_row->addWidget(company_filter_);
    list_layout->addLayout(filter_row);
    patient_list_ = new QListWidget(patients_group_);
    patient_list_->setObjectName(QStringLiteral("ListBox1"));
    list_layout->addWidget(patient_list_);
    auto* list_buttons = new QHBoxLayout;
    auto* new_patient = tool_button("SpeedButton6", QStringLiteral("New Patient"), patients_group_);
    auto* delete_patient = tool_button("SpeedButton2", QStringLiteral("Delete"), patients_group_);
    auto* close_patient = tool_button("SpeedButton5", QStringLiteral("Close"), patients_group_);
    for (QToolButton* b : {new_patient, delete_patient, close_patient}) list_buttons->addWidget(b);
    list_layout->addLayout(list_buttons);
    // A click selects, also on the entry already highlighted (the list shows `patient_index` after a show).
    connect(patient_list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { patient_clicked(patient_list_->row(item)); });
    connect(company_filter_, &QComboBox::currentTextChanged, this, &PatientWindow::company_filter_changed);
    connect(new_patient, &QToolButton::clicked, this, &PatientWindow::new_patient_clicked);
    connect(delete_patient, &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        workstation::delete_patient(c, view());
    });
    connect(close_patient, &QToolButton::clicked, this,
            [this] { close_with(&workstation::patient_page_close); });

    auto* left = new QVBoxLayout;
    left->addWidget(id_group);
    left->addWidget(particulars);
    auto* middle = new QVBoxLayout;
    middle->addWidget(background_group);
    middle->addWidget(portrait_group);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(patients_group_);
}

void PatientWindow::build_consultations_page(QWidget* page) {
    const core::UiTexts& texts = context_.workstation.texts;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;

    auto* body = new QGroupBox(QStringLiteral("Body"), page);
    auto* body_form = new QFormLayout(body);
    height_ = spin("JvSpinEdit1", 0, 300, body);
    weight_ = spin("JvSpinEdit2", 0, 800, body);
    height_label_ = new QLabel(body);
    weight_label_ = new QLabel(body);
    // The rows' captions name the unit of the boxes (set_texts).
    height_caption_ = named_label("Label18", body);
    weight_caption_ = named_label("Label19", body);
    auto* height_row = new QHBoxLayout;
    height_row->addWidget(height_);
    height_row->addWidget(height_label_);
    auto* weight_row = new QHBoxLayout;
    weight_row->addWidget(weight_);
    weight_row->addWidget(weight_label_);
    body_form->addRow(height_caption_, height_row);
    body_form->addRow(weight_caption_, weight_row);

    auto* smoking_group = new QGroupBox(QStringLiteral("Smoking"), page);
    auto* smoking_form = new QFormLayout(smoking_group);
    smoking_ = list_box("ComboBox4", smoking_items(texts), smoking_group);
    smoking_years_ = spin("JvSpinEdit3", 0, 120, smoking_group);
    quit_years_ = spin("JvSpinEdit4", 0, 120, smoking_group);
    pack_years_label_ = new QLabel(smoking_group);
    // The group's title names the smoking rate's box beneath it.
    smoking_group->setObjectName(QStringLiteral("GroupBox12"));
    title(smoking_group, &core::UiTexts::txt_smoking);
    smoking_form->addRow(smoking_);
    const std::tuple<const char*, std::string core::UiTexts::*, QWidget*> smoking_rows[] = {
        {"Label36", &core::UiTexts::txt_smoking_duration_years, smoking_years_},
        {"Label35", &core::UiTexts::txt_last_smoked_years, quit_years_}};
    for (const auto& [name, text, field] : smoking_rows) {
        QLabel* label = named_label(name, smoking_group);
        caption(label, text);
        smoking_form->addRow(label, field);
    }
    smoking_form->addRow(pack_years_label_);

    auto* bronch_group = new QGroupBox(QStringLiteral("Bronchodilator"), page);
    auto* bronch_form = new QFormLayout(bronch_group);
    bronch_hours_ = spin("JvSpinEdit5", 0, 1000, bronch_group);
    bronchodilator_ = list_box("ComboBox2", bronchodilator_items(), bronch_group);
    bronch_form->addRow(QStringLiteral("Hours"), bronch_hours_);
    bronch_form->addRow(QStringLiteral("Type"), bronchodilator_);

    auto* specifics = new QGroupBox(QStringLiteral("Test Specifics"), page);
    auto* specifics_form = new QFormLayout(specifics);
    reference_ = list_box("ComboBox18", reference_items(), specifics);
    position_ = list_box("ComboBox1", position_items(), specifics);
    QLabel* reference_label = named_label("Label30", specifics);
    caption(reference_label, &core::UiTexts::txt_reference);
    specifics_form->addRow(reference_label, reference_);
    position_label_ = new QLabel(QStringLiteral("Position"), specifics);
    position_label_->setObjectName(QStringLiteral("Label34"));
    position_label_->installEventFilter(this);
    specifics_form->addRow(position_label_, position_);

    auto* weather = weather_ = new QGroupBox(QStringLiteral("Weather"), page);
    weather->setObjectName(QStringLiteral("Weather"));
    auto* weather_form = new QFormLayout(weather);
    pressure_ = spin("JvSpinEdit8", 300, 1500, weather);
    room_temp_ = spin("JvSpinEdit6", 0, 55, weather);
    humidity_ = spin("JvSpinEdit7", 0, 100, weather);
    weather_form->addRow(QStringLiteral("Pressure (mmHg)"), pressure_);
    weather_form->addRow(QStringLiteral("Temperature (C)"), room_temp_);
    weather_form->addRow(QStringLiteral("Humidity (%)"), humidity_);

    auto* work = work_ = new QGroupBox(QStringLiteral("Work"), page);
    auto* work_form = new QFormLayout(work);
    company_ = editable_box("ComboBox7", work);
    department_ = editable_box("ComboBox5", work);
    industry_ = editable_box("ComboBox6", work);
    occupation_ = editable_box("ComboBox11", work);
    const std::tuple<const char*, std::string core::UiTexts::*, QComboBox*, PickList> work_rows[] = {
        {"Label15", &core::UiTexts::txt_company2, company_, PickList::company},
        {"Label16", &core::UiTexts::txt_department2, department_, PickList::department},
        {"Label17", &core::UiTexts::txt_industry2, industry_, PickList::industry},
        {"Label20", &core::UiTexts::txt_occupation, occupation_, PickList::occupation}};
    for (const auto& [name, text, box, list] : work_rows) {
        QLabel* label = named_label(name, work);
        caption(label, text);
        work_form->addRow(label, pick_list_row(box, list));
    }

    auto* health = new QGroupBox(QStringLiteral("Health"), page);
    auto* health_form = new QFormLayout(health);
    medication_ = editable_box("ComboBox12", health);
    illness_ = line_edit("Edit12", 29, health);
    QLabel* medication_label = named_label("Label22", health);
    caption(medication_label, &core::UiTexts::txt_medication);
    health_form->addRow(medication_label, pick_list_row(medication_, PickList::medication));
    QLabel* illness_label = named_label("Label21", health);
    caption(illness_label, &core::UiTexts::txt_illness);
    health_form->addRow(illness_label, illness_);

    auto* report = report_group_ = new QGroupBox(QStringLiteral("Manual Report"), page);
    report->setObjectName(QStringLiteral("GroupBox4"));
    auto* report_layout = new QVBoxLayout(report);
    manual_report_ = new QPlainTextEdit(report);
    manual_report_->setObjectName(QStringLiteral("jvmemo1"));
    report_layout->addWidget(manual_report_);

    // The patient's consultations with the buttons that act on them (outside the groups that limited mode
    // disables, so that each answers its refusal).
    consultations_group_ = new QGroupBox(QStringLiteral("Consultations"), page);
    consultations_group_->setObjectName(QStringLiteral("GroupBox6"));
    auto* list_layout = new QVBoxLayout(consultations_group_);
    consultation_list_ = new QListWidget(consultations_group_);
    consultation_list_->setObjectName(QStringLiteral("ListBox2"));
    list_layout->addWidget(consultation_list_);
    auto* add = tool_button("SpeedButton1", QStringLiteral("Add Consultation"), consultations_group_);
    save_consultation_button_ =
        tool_button("SpeedButton4", QStringLiteral("Save/Edit"), consultations_group_);
    auto* allow_post = tool_button("SpeedButton22", QStringLiteral("Allow Post"), consultations_group_);
    auto* remove = tool_button("SpeedButton3", QStringLiteral("Delete"), consultations_group_);
    auto* close_page = tool_button("SpeedButton7", QStringLiteral("Close"), consultations_group_);
    for (QToolButton* b : {add, save_consultation_button_, allow_post, remove, close_page})
        list_layout->addWidget(b);
    connect(consultation_list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { consultation_clicked(consultation_list_->row(item)); });
    connect(save_consultation_button_, &QToolButton::clicked, this, &PatientWindow::save_consultation_page);
    connect(add, &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        workstation::add_consultation(c, view());
        show_fields();
        show_lists();
    });
    connect(allow_post, &QToolButton::clicked, this, [this] {
        workstation::SaveContext c = save_context();
        workstation::allow_post(c, view());
        if (main_.toolbar_changed) main_.toolbar_changed();
    });
    connect(remove, &QToolButton::clicked, this, [this] {
        fields_ = fields_from_controls();
        workstation::SaveContext c = save_context();
        workstation::delete_consultation(c, view());
    });
    connect(close_page, &QToolButton::clicked, this, [this] {
        settle_unchanged();
        workstation::SaveContext c = save_context();
        if (!workstation::consultations_page_close(c, view(), ethnicity_->currentIndex())) return;
        closing_checked_ = true;
        close();
    });

    for (QWidget* w : std::initializer_list<QWidget*>{body, smoking_group, bronch_group, specifics})
        left->addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*>{weather, work, health, report}) right->addWidget(w);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addWidget(consultations_group_);
}

void PatientWindow::prepare_for_import() {
    load_pick_lists();
    set_page_captions();
}

void PatientWindow::load_pick_lists() {
    pick_lists_->load();
}

void PatientWindow::load_company_filter() {
    pick_lists_->load_company_filter();
}

void PatientWindow::set_page_captions() {
    const core::UiTexts& texts = context_.workstation.texts;
    pages_->setTabText(0, platform::shown_text(texts.txt_patient));
    pages_->setTabText(1, platform::shown_text(texts.txt_consultation));
    pages_->setTabText(2, platform::shown_text(texts.txt_trends));
}

workstation::TestSaveResult PatientWindow::save_tests(const workstation::TestSaveHooks& hooks) {
    fields_ = fields_from_controls();
    workstation::SaveContext c = save_context();
    const workstation::TestSaveResult result = workstation::save_tests(c, hooks);
    // The consultation was written with the fields as they are.
    if (result.outcome == workstation::TestSaveOutcome::saved) shown_ = fields_from_controls();
    show_lists();
    return result;
}

void PatientWindow::open_from_main() {
    workstation::Workstation& ws = context_.workstation;
    const bool tests_saved = main_.tests_saved ? main_.tests_saved() : ws.testing.tests_saved;
    if (!workstation::patient_button_may_open(ws, context_.messages, tests_saved)) return;
    load_pick_lists();
    set_page_captions();
    show();
    raise();
    workstation::patient_window_opened(ws);
    if (main_.opened) main_.opened();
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
    save_patient_page();
}

void PatientWindow::show_patient() {
    workstation::Workstation& ws = context_.workstation;
    patients::show_patient(ws.session, ws.settings.unit_type, ws.texts, fields_, ws.patients);
    show_fields();
}

void PatientWindow::show_recalled(const core::ConsultationReadResult& read) {
    workstation::take_read_result(read, fields_);
    show_patient();
}

workstation::RecallHooks PatientWindow::recall_hooks() {
    workstation::RecallHooks hooks;
    hooks.show_patient = [this](const core::ConsultationReadResult& read) { show_recalled(read); };
    hooks.show_path = [this](const std::filesystem::path& file) { show_path(file); };
    hooks.show_tests = main_.show_recalled_tests;
    return hooks;
}

void PatientWindow::show_fields() {
    const PatientFields& f = fields_;
    setWindowTitle(platform::shown_text(f.caption.empty() ? context_.workstation.texts.txt_patient_data : f.caption));
    last_name_->setText(platform::shown_text(f.last_name));
    first_name_->setText(platform::shown_text(f.first_name));
    patient_id_->setText(platform::shown_text(f.patient_id));
    telephone_->setText(platform::shown_text(f.telephone));
    personnel_->setText(platform::shown_text(f.personnel_number));
    medical_->setText(platform::shown_text(f.medical_number));
    set_index(sex_, f.sex_index);
    set_index(ethnicity_, f.ethnicity_index);
    birth_date_->setDate(QDate(f.birth_year, f.birth_month, f.birth_day));
    background_->setPlainText(platform::shown_text(f.background));
    photo_->show_stored();
    height_->setValue(f.height);
    weight_->setValue(f.weight);
    height_label_->setText(platform::shown_text(f.height_label));
    weight_label_->setText(platform::shown_text(f.weight_label));
    set_index(smoking_, f.smoking_index);
    smoking_years_->setValue(f.smoking_years);
    quit_years_->setValue(f.quit_years);
    pack_years_label_->setText(platform::shown_text(f.pack_years_label));
    bronch_hours_->setValue(f.bronch_hours.value_or(0));
    set_index(bronchodilator_, f.bronchodilator_index);
    set_index(reference_, f.reference_index);
    set_index(position_, f.position_index);
    pressure_->setValue(f.pressure);
    room_temp_->setValue(f.room_temp);
    humidity_->setValue(f.humidity);
    company_->setEditText(platform::shown_text(f.company));
    department_->setEditText(platform::shown_text(f.department));
    industry_->setEditText(platform::shown_text(f.industry));
    occupation_->setEditText(platform::shown_text(f.occupation));
    medication_->setEditText(platform::shown_text(f.medication));
    illness_->setText(platform::shown_text(f.illness));
    manual_report_->setPlainText(platform::shown_text(f.manual_report));
    shown_ = fields_from_controls();
}

void PatientWindow::settle_unchanged() {
    const std::uint8_t saved = same_entries(fields_from_controls(), shown_) ? 1 : 0;
    PatientsState& state = context_.workstation.patients;
    state.patient_saved = saved;
    state.patient_data_saved = saved;
}

PatientFields PatientWindow::fields_from_controls() const {
    PatientFields f = fields_;
    f.last_name = platform::stored_text(last_name_->text());
    f.first_name = platform::stored_text(first_name_->text());
    f.patient_id = platform::stored_text(patient_id_->text());
    f.telephone = platform::stored_text(telephone_->text());
    f.personnel_number = platform::stored_text(personnel_->text());
    f.medical_number = platform::stored_text(medical_->text());
    f.sex_index = sex_->currentIndex();
    f.ethnicity_index = ethnicity_->currentIndex();
    const QDate birth = birth_date_->date();
    f.birth_day = birth.day();
    f.birth_month = birth.month();
    f.birth_year = birth.year();
    f.background = platform::stored_text(background_->toPlainText());
    f.height = height_->value();
    f.weight = weight_->value();
    f.smoking_index = smoking_->currentIndex();
    f.smoking_years = smoking_years_->value();
    f.quit_years = quit_years_->value();
    f.bronch_hours = bronch_hours_->value();
    f.bronchodilator_index = bronchodilator_->currentIndex();
    f.reference_index = reference_->currentIndex();
    f.position_index = position_->currentIndex();
    f.pressure = pressure_->value();
    f.room_temp = room_temp_->value();
    f.humidity = humidity_->value();
    f.company = platform::stored_text(company_->currentText());
    f.department = platform::stored_text(department_->currentText());
    f.industry = platform::stored_text(industry_->currentText());
    f.occupation = platform::stored_text(occupation_->currentText());
    f.medication = platform::stored_text(medication_->currentText());
    f.illness = platform::stored_text(illness_->text());
    f.manual_report = platform::stored_text(manual_report_->toPlainText());
    return f;
}

bool PatientWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == position_label_ && event->type() == QEvent::MouseButtonPress) {
        // A click on "Position" shows the consultation's sample rate in its place.
        position_label_->setText(QString::number(context_.workstation.session.sample_rate));
        return true;
    }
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
    if (watched == last_name_) {
        start_new_patient();
    } else {
        context_.messages.information(context_.workstation.texts.txt_select_patient_or_new);
    }
    return false;  // the key still goes into the box
}

void PatientWindow::start_new_patient() {
    workstation::SaveContext c = save_context();
    workstation::start_new_patient(c, view());
    shown_ = fields_from_controls();  // the new patient's defaults, with no picture and no background
    last_name_->setFocus();
}

workstation::SaveContext PatientWindow::save_context() {
    return workstation::SaveContext{context_.workstation,
                                    context_.messages,
                                    context_.time,
                                    fields_,
                                    recall_hooks(),
                                    main_.predicted_overlay_off,
                                    [this] { reset_weather(); },
                                    [this](int entry) { import_into_stored_patient(entry); }};
}

void PatientWindow::import_into_stored_patient(int entry) {
    workstation::SaveContext save = save_context();
    const workstation::ImportIntoExisting done = workstation::import_into_existing_patient(save, entry);
    if (done.weather.caption.empty()) return;
    weather_->setTitle(platform::shown_text(done.weather.caption));
    for (QSpinBox* box : {pressure_, room_temp_, humidity_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, done.weather.blue ? Qt::blue : Qt::black);
        box->setPalette(palette);
    }
}

void PatientWindow::reset_weather() {
    weather_->setTitle(QStringLiteral("Weather"));
    for (QSpinBox* box : {pressure_, room_temp_, humidity_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, Qt::black);
        box->setPalette(palette);
    }
}

void PatientWindow::save_patient_page() {
    fields_ = fields_from_controls();
    workstation::SaveContext save = save_context();
    const PatientFields before = shown_;
    const bool saved = workstation::save_button(save);
    show_fields();
    if (!saved) shown_ = before;  // what was typed is still not stored
    show_lists();
}

void PatientWindow::save_consultation_page() {
    fields_ = fields_from_controls();
    workstation::SaveContext save = save_context();
    const PatientFields before = shown_;
    const bool saved = workstation::save_consultation_button(save);
    show_fields();
    if (!saved) shown_ = before;  // what was typed is still not stored
    show_lists();
}

void PatientWindow::show_weather(const workstation::WeatherSource& weather) {
    weather_->setTitle(platform::shown_text(weather.caption));
    const QColor colour = weather.colour == workstation::WeatherColour::blue  ? QColor(Qt::blue)
                          : weather.colour == workstation::WeatherColour::red ? QColor(Qt::red)
                                                                              : QColor(Qt::black);
    for (QSpinBox* box : {pressure_, room_temp_, humidity_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, colour);
        box->setPalette(palette);
    }
    pressure_->setValue(weather.pressure);
    room_temp_->setValue(weather.room_temp);
    humidity_->setValue(weather.humidity);
}

workstation::PatientWindowView PatientWindow::view() {
    workstation::PatientWindowView v;
    v.clear_main_view_flags = main_.clear_view_flags;
    v.clear_best_choice = main_.clear_best_choice;
    v.clear_main_displays = main_.clear_displays;
    v.close_report = main_.close_report;
    v.refresh_values = main_.refresh_values;
    v.redraw_composite = main_.redraw_composite;
    v.set_main_caption = main_.set_caption;
    v.pre_post_look = main_.pre_post_look;
    v.press_pre_post = main_.press_pre_post;
    v.set_window_caption = [this](const std::string& caption) {
        setWindowTitle(platform::shown_text(caption));
    };
    v.show_weather = [this](const workstation::WeatherSource& w) { show_weather(w); };
    v.weather_reset = [this] { reset_weather(); };
    v.show_lists = [this] { show_lists(); };
    v.show_patient = [this] { show_patient(); };
    v.show_fields = [this] { show_fields(); };
    v.show_picture_and_background = [this] {
        photo_->show_stored();
        background_->clear();
    };
    v.reset_company_filter = [this] {
        if (company_filter_->currentText() == platform::shown_text(context_.workstation.texts.txt_all))
            return false;
        const QSignalBlocker block(company_filter_);
        company_filter_->setCurrentIndex(0);
        return true;
    };
    v.set_save_patient_hint = [this](const std::string& hint) {
        save_patient_button_->setToolTip(platform::shown_text(hint));
    };
    v.clear_memos = [this] {
        illness_->clear();
        manual_report_->clear();
    };
    return v;
}

void PatientWindow::show_lists() {
    const PatientsState& state = context_.workstation.patients;
    {
        const QSignalBlocker block(patient_list_);
        patient_list_->clear();
        for (const PatientListEntry& entry : state.patient_list)
            patient_list_->addItem(platform::shown_text(entry.names));
        patient_list_->setCurrentRow(state.patient_list_index);
    }
    {
        const QSignalBlocker block(consultation_list_);
        consultation_list_->clear();
        for (const std::string& date : state.session_dates)
            consultation_list_->addItem(platform::shown_text(date));
        consultation_list_->setCurrentRow(state.selected_consultation);
    }
    patients_group_->setTitle(platform::shown_text(context_.workstation.texts.txt_all_patients + " " +
                                                   std::to_string(state.patient_list.size())));
    consultations_group_->setTitle(platform::shown_text(state.consultations_caption));
}

void PatientWindow::show_path(const std::filesystem::path& file) {
    status_line_->setText(QString::fromStdString(file.string()));
}

void PatientWindow::caption(QLabel* label, std::string core::UiTexts::*text) {
    if (text == nullptr) return;
    text_setters_.push_back([label, text](const core::UiTexts& t) { label->setText(platform::shown_text(t.*text)); });
}

void PatientWindow::title(QGroupBox* group, std::string core::UiTexts::*text) {
    text_setters_.push_back([group, text](const core::UiTexts& t) { group->setTitle(platform::shown_text(t.*text)); });
}

void PatientWindow::hint(QWidget* control, std::string core::UiTexts::*text) {
    text_setters_.push_back(
        [control, text](const core::UiTexts& t) { control->setToolTip(platform::shown_text(t.*text)); });
}

void PatientWindow::set_texts() {
    const core::UiTexts& t = context_.workstation.texts;
    for (const auto& set : text_setters_) set(t);
    const bool imperial = context_.workstation.settings.unit_type == kImperial;
    height_caption_->setText(platform::shown_text(imperial ? t.txt_height_inches : t.txt_height_cm));
    weight_caption_->setText(platform::shown_text(imperial ? t.txt_weight_lbs : t.txt_weight_kg));
    const std::pair<const char*, const std::string*> hints[] = {
        {"SpeedButton9", &t.txt_add_field},     {"SpeedButton13", &t.txt_add_field},
        {"SpeedButton15", &t.txt_add_field},    {"SpeedButton17", &t.txt_add_field},
        {"SpeedButton19", &t.txt_add_field},    {"SpeedButton12", &t.txt_delete_field},
        {"SpeedButton14", &t.txt_delete_field}, {"SpeedButton16", &t.txt_delete_field},
        {"SpeedButton18", &t.txt_delete_field}, {"SpeedButton20", &t.txt_delete_field},
        {"SpeedButton6", &t.txt_new_patient},   {"SpeedButton8", &t.txt_save_patient},
        {"SpeedButton2", &t.txt_delete},        {"SpeedButton3", &t.txt_delete},
        {"SpeedButton5", &t.txt_close},         {"SpeedButton7", &t.txt_close},
        {"SpeedButton1", &t.txt_add_consultation}};
    for (const auto& [name, text] : hints) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setToolTip(platform::shown_text(*text));
    }
    trends_page_->set_texts();
    id_group_->setTitle(platform::shown_text(t.txt_patient_id));
    particulars_->setTitle(platform::shown_text(t.txt_particulars));
    background_group_->setTitle(platform::shown_text(t.txt_patient_background));
    report_group_->setTitle(platform::shown_text(t.txt_manual_report));
    const std::pair<const char*, const std::string*> buttons[] = {{"SpeedButton6", &t.txt_new_patient},
                                                                  {"SpeedButton8", &t.txt_save_edit_patient},
                                                                  {"SpeedButton2", &t.txt_delete},
                                                                  {"SpeedButton3", &t.txt_delete},
                                                                  {"SpeedButton5", &t.txt_close},
                                                                  {"SpeedButton7", &t.txt_close},
                                                                  {"SpeedButton25", &t.txt_close},
                                                                  {"SpeedButton10", &t.txt_clear},
                                                                  {"SpeedButton21", &t.txt_print},
                                                                  {"SpeedButton26", &t.txt_close},
                                                                  {"SpeedButton1", &t.txt_add_consultation},
                                                                  {"SpeedButton4", &t.txt_save_edit},
                                                                  {"SpeedButton22", &t.txt_allow_post}};
    for (const auto& [name, text] : buttons) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setText(platform::shown_text(*text));
    }
    patient_list_->setToolTip(platform::shown_text(t.txt_click_name_select_patient));
    consultation_list_->setToolTip(platform::shown_text(t.txt_click_select_consultation));
    position_label_->setText(platform::shown_text(t.txt_position));
    pages_->setTabText(3, platform::shown_text(t.txt_export));
    // The items of the gender, ethnicity and smoking lists are texts of the table too: taken again like the
    // captions, so a language tried after start-up (the Integration window's button) reaches them as it
    // reaches the Export page's lists. An item's place is its stored index, so the chosen item stays.
    const auto retext = [](QComboBox* box, const std::vector<std::string>& items) {
        for (int i = 0; i < box->count() && i < static_cast<int>(items.size()); ++i)
            box->setItemText(i, platform::shown_text(items[static_cast<std::size_t>(i)]));
    };
    retext(sex_, sex_items(t));
    retext(ethnicity_, ethnicity_items(t));
    retext(smoking_, smoking_items(t));
}

void PatientWindow::apply_limited_mode() {
    const bool editable = context_.workstation.core.limited_mode != 1;
    for (QGroupBox* group : {id_group_, particulars_, background_group_, work_, report_group_})
        group->setEnabled(editable);
}

void PatientWindow::showEvent(QShowEvent* event) {
    workstation::Workstation& ws = context_.workstation;
    set_texts();
    workstation::SaveContext c = save_context();
    workstation::prepare_window_show(c);
    show_fields();
    // The lists are rebuilt without touching the test store.
    workstation::rebuild_patient_list(c);
    show_lists();
    if (ws.core.command_line.param_command == "import") {
        const QSignalBlocker block(pages_);
        pages_->setCurrentIndex(1);
        shown_page_ = 1;
    }
    apply_limited_mode();
    export_page_->window_shown();
    QWidget::showEvent(event);
}

void PatientWindow::closeEvent(QCloseEvent* event) {
    settle_unchanged();
    fields_ = fields_from_controls();
    workstation::SaveContext c = save_context();
    closing_checked_ = false;
    if (!workstation::close_window(c, view())) {
        event->ignore();
        return;
    }
    if (main_.toolbar_changed) main_.toolbar_changed();
    event->accept();
}

void PatientWindow::close_with(bool (*ask)(workstation::SaveContext&,
                                           const workstation::PatientWindowView&)) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!ask(c, view())) return;
    closing_checked_ = true;
    close();
}

void PatientWindow::patient_clicked(int row) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!workstation::select_patient(c, view(), row)) {
        const QSignalBlocker block(patient_list_);
        patient_list_->setCurrentRow(context_.workstation.patients.patient_index);
        return;
    }
    show_lists();
}

void PatientWindow::consultation_clicked(int row) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    const int previous = context_.workstation.patients.selected_consultation;
    if (!workstation::select_consultation(c, view(), row)) {
        const QSignalBlocker block(consultation_list_);
        consultation_list_->setCurrentRow(previous);
        return;
    }
    workstation::Workstation& ws = context_.workstation;
    // The manual report's caption names the first test's time, or that there is no test.
    report_group_->setTitle(platform::shown_text(
        ws.session.test_count == 0 ? ws.texts.txt_manual_report + " " + ws.texts.txt_no_test
                                   : ws.texts.txt_manual_report + "    " + ws.texts.txt_test_time + ": " +
                                         ws.session.test(1).time_text));
    if (main_.toolbar_changed) main_.toolbar_changed();
}

void PatientWindow::new_patient_clicked() {
    workstation::SaveContext c = save_context();
    if (!workstation::new_patient(c, view())) return;
    if (main_.toolbar_changed) main_.toolbar_changed();
    last_name_->setFocus();
}

void PatientWindow::company_filter_changed() {
    workstation::SaveContext c = save_context();
    workstation::filter_patients_by_company(c, platform::stored_text(company_filter_->currentText()));
    show_lists();
}

void PatientWindow::page_changed(int index) {
    if (reverting_page_) return;
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!workstation::page_may_change(c, view())) {
        reverting_page_ = true;
        pages_->setCurrentIndex(shown_page_);
        reverting_page_ = false;
        return;
    }
    shown_page_ = index;
    trends_page_changed(index);
}

void PatientWindow::trends_page_changed(int index) {
    const QWidget* page = pages_->widget(index);
    const QString name = page ? page->objectName() : QString();
    workstation::TrendPage kind = workstation::TrendPage::other;
    if (name == QLatin1String("Patient")) kind = workstation::TrendPage::patient;
    if (name == QLatin1String("Consultations")) kind = workstation::TrendPage::consultations;
    if (name == QLatin1String("Trends")) kind = workstation::TrendPage::trends;
    const workstation::TrendPageSwitch done = workstation::trend_page_switch(context_.workstation, kind);
    if (kind == workstation::TrendPage::patient) show_lists();
    if (!done.error.empty()) context_.messages.error(done.error);
    if (done.collected) trends_page_->clear_image();
    trends_page_->draw_trends();
}

void PatientWindow::print_trends() {
    workstation::Workstation& ws = context_.workstation;
    workstation::prepare_trend_print(ws);
    close();
    const bool closed = !isVisible();
    workstation::trend_print_closed(ws, closed);
    if (closed && main_.press_print) main_.press_print();
}

std::string PatientWindow::manual_report_text() const {
    return platform::stored_text(manual_report_->toPlainText());
}

void PatientWindow::set_manual_report_text(const std::string& text) {
    manual_report_->setPlainText(platform::shown_text(text));
}

}  // namespace spiro::patients
