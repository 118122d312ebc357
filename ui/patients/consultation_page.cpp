/*
 * Builds the consultation page of the patient window from titled groups: particulars, smoking,
 * bronchodilator and test specifics on the left; weather, work, health and the manual report on
 * the right; and the consultation list with its buttons beside them. `show_fields` fills the boxes
 * from a PatientFields record and `take_fields` reads them back. Number-box text that the box
 * cannot hold travels both ways as `unread_numbers`, so a refused save keeps what was typed. Both
 * directions walk `number_boxes`, the one table that pairs each NumberBox with its spin box.
 * Captions registered with `texts_` are re-read by `set_texts`. The weather methods set the
 * weather group's title, the colour of its boxes and their values.
 */
#include "ui/patients/consultation_page.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/field_rules.h"
#include "ui/patients/patient_field_handlers.h"
#include "ui/patients/patient_spin_box.h"
#include "ui/patients/pick_list_controls.h"
#include "ui/platform/qt_text.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {

// The work and medication boxes are wide enough for a name of this many characters ("Acme Mining") to show
// whole rather than only its end; the page's other columns give up the room.
constexpr int kShownNameCharacters = 11;

// An editable box whose minimum width fits kShownNameCharacters characters.
QComboBox* name_box(const char* name, QWidget* parent) {
    QComboBox* box = editable_box(name, parent);
    box->setMinimumContentsLength(kShownNameCharacters);
    return box;
}

// A number box with its range (patients::number_box_range).
QSpinBox* number_box(const char* name, NumberBox which, QWidget* parent) {
    // The box's least and most values come from `number_box_range`, so the arrows stop at those
    // limits.
    const NumberBoxRange range = number_box_range(which);
    return spin_box(name, range.least, range.most, parent);
}
}  // namespace

// The three columns are the left groups, the right groups and the list. Each build_ call creates
// the members that the other methods use, so every one of them must run here.
ConsultationPage::ConsultationPage(core::WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QWidget* group : {build_body(), build_smoking(), build_bronchodilator(), build_specifics()})
        left->addWidget(group);
    for (QWidget* group : {build_weather(), build_work(), build_health(), build_report()})
        right->addWidget(group);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addWidget(build_consultation_list());
}

QWidget* ConsultationPage::build_body() {
    // The consultation's particulars (height and weight), titled like the patient page's particulars.
    auto* body = new QGroupBox(this);
    body->setObjectName(QStringLiteral("GroupBox5"));
    texts_.title(body, &core::UiTexts::txt_particulars);
    auto* form = new QFormLayout(body);
    // Any whole number typed stays the box's value, beyond the limits the arrows keep too: a save refuses a
    // value outside them and names it, rather than taking the last value the box could hold.
    height_ = number_box("JvSpinEdit1", NumberBox::height, body);
    weight_ = number_box("JvSpinEdit2", NumberBox::weight, body);
    // The cast is unchecked: both boxes must really be PatientSpinBox objects.
    for (QSpinBox* box : {height_, weight_}) static_cast<PatientSpinBox*>(box)->take_whole_numbers_only();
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
    form->addRow(height_caption_, height_row);
    form->addRow(weight_caption_, weight_row);
    return body;
}

QWidget* ConsultationPage::build_smoking() {
    auto* group = new QGroupBox(QStringLiteral("Smoking"), this);
    auto* form = new QFormLayout(group);
    // The items come from the workstation's texts. `set_texts` rebuilds them with the same
    // `smoking_items`, which keeps the index order the saved `smoking_index` depends on.
    smoking_ = list_box("ComboBox4", smoking_items(context_.workstation.texts), group);
    smoking_years_ = number_box("JvSpinEdit3", NumberBox::smoking_years, group);
    quit_years_ = number_box("JvSpinEdit4", NumberBox::quit_years, group);
    pack_years_label_ = new QLabel(group);
    // The group's title names the smoking rate's box beneath it.
    group->setObjectName(QStringLiteral("GroupBox12"));
    texts_.title(group, &core::UiTexts::txt_smoking);
    form->addRow(smoking_);
    // Each row's label is named and registered with `texts_`, so `set_texts` re-captions it when
    // the language changes.
    const std::tuple<const char*, TextSetters::Text, QWidget*> rows[] = {
        {"Label36", &core::UiTexts::txt_smoking_duration_years, smoking_years_},
        {"Label35", &core::UiTexts::txt_last_smoked_years, quit_years_}};
    for (const auto& [name, text, field] : rows) {
        QLabel* label = named_label(name, group);
        texts_.caption(label, text);
        form->addRow(label, field);
    }
    form->addRow(pack_years_label_);
    return group;
}

QWidget* ConsultationPage::build_bronchodilator() {
    auto* group = new QGroupBox(QStringLiteral("Bronchodilator"), this);
    auto* form = new QFormLayout(group);
    bronch_hours_ = number_box("JvSpinEdit5", NumberBox::bronch_hours, group);
    bronchodilator_ = list_box("ComboBox2", bronchodilator_items(), group);
    // Its longest item ("theophyline slow release preparations (24 hours)") would widen the whole column and
    // squeeze the page's other columns; the box takes the column's width and its list shows items whole.
    bronchodilator_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    form->addRow(QStringLiteral("Hours"), bronch_hours_);
    form->addRow(QStringLiteral("Type"), bronchodilator_);
    return group;
}

QWidget* ConsultationPage::build_specifics() {
    auto* group = new QGroupBox(QStringLiteral("Test Specifics"), this);
    auto* form = new QFormLayout(group);
    reference_ = list_box("ComboBox18", reference_items(), group);
    position_ = list_box("ComboBox1", position_items(), group);
    QLabel* reference_label = named_label("Label30", group);
    texts_.caption(reference_label, &core::UiTexts::txt_reference);
    form->addRow(reference_label, reference_);
    // The filter installed here lets `eventFilter` swap this caption for the sample rate on a
    // click. `set_texts` writes the caption back.
    position_label_ = new QLabel(QStringLiteral("Position"), group);
    position_label_->setObjectName(QStringLiteral("Label34"));
    position_label_->installEventFilter(this);
    form->addRow(position_label_, position_);
    return group;
}

QWidget* ConsultationPage::build_weather() {
    weather_ = new QGroupBox(QStringLiteral("Weather"), this);
    weather_->setObjectName(QStringLiteral("Weather"));
    auto* form = new QFormLayout(weather_);
    // These three boxes are also written by `show_weather` and coloured by `colour_weather`.
    pressure_ = number_box("JvSpinEdit8", NumberBox::pressure, weather_);
    room_temp_ = number_box("JvSpinEdit6", NumberBox::room_temp, weather_);
    humidity_ = number_box("JvSpinEdit7", NumberBox::humidity, weather_);
    form->addRow(QStringLiteral("Pressure (mmHg)"), pressure_);
    form->addRow(QStringLiteral("Temperature (C)"), room_temp_);
    form->addRow(QStringLiteral("Humidity (%)"), humidity_);
    return weather_;
}

QWidget* ConsultationPage::build_work() {
    work_ = new QGroupBox(QStringLiteral("Work"), this);
    auto* form = new QFormLayout(work_);
    company_ = name_box("ComboBox7", work_);
    department_ = name_box("ComboBox5", work_);
    industry_ = name_box("ComboBox6", work_);
    occupation_ = name_box("ComboBox11", work_);
    const std::tuple<const char*, TextSetters::Text, QComboBox*, PickList> rows[] = {
        {"Label15", &core::UiTexts::txt_company2, company_, PickList::company},
        {"Label16", &core::UiTexts::txt_department2, department_, PickList::department},
        {"Label17", &core::UiTexts::txt_industry2, industry_, PickList::industry},
        {"Label20", &core::UiTexts::txt_occupation, occupation_, PickList::occupation}};
    // Each work box sits in a `pick_list_row` with its pick list, which the label then captions.
    for (const auto& [name, text, box, list] : rows) {
        QLabel* label = named_label(name, work_);
        texts_.caption(label, text);
        form->addRow(label, pick_list_row(box, list));
    }
    return work_;
}

QWidget* ConsultationPage::build_health() {
    auto* health = new QGroupBox(QStringLiteral("Health"), this);
    auto* form = new QFormLayout(health);
    medication_ = name_box("ComboBox12", health);
    illness_ = line_edit("Edit12", 29, health);
    QLabel* medication_label = named_label("Label22", health);
    texts_.caption(medication_label, &core::UiTexts::txt_medication);
    form->addRow(medication_label, pick_list_row(medication_, PickList::medication));
    QLabel* illness_label = named_label("Label21", health);
    texts_.caption(illness_label, &core::UiTexts::txt_illness);
    form->addRow(illness_label, illness_);
    return health;
}

QWidget* ConsultationPage::build_report() {
    report_ = new QGroupBox(QStringLiteral("Manual Report"), this);
    report_->setObjectName(QStringLiteral("GroupBox4"));
    auto* layout = new QVBoxLayout(report_);
    manual_report_ = new QPlainTextEdit(report_);
    manual_report_->setObjectName(QStringLiteral("jvmemo1"));
    // Three lines at least; it takes the column's height that the groups above leave (a taller minimum
    // squeezed the Work group's boxes).
    manual_report_->setMinimumHeight(3 * manual_report_->fontMetrics().lineSpacing() +
                                     2 * manual_report_->frameWidth() +
                                     static_cast<int>(2 * manual_report_->document()->documentMargin()));
    layout->addWidget(manual_report_);
    return report_;
}

// The patient's consultations with the buttons that act on them (outside the groups that limited mode
// disables, so that each answers its refusal).
QWidget* ConsultationPage::build_consultation_list() {
    consultations_group_ = new QGroupBox(QStringLiteral("Consultations"), this);
    consultations_group_->setObjectName(QStringLiteral("GroupBox6"));
    auto* layout = new QVBoxLayout(consultations_group_);
    consultation_list_ = new QListWidget(consultations_group_);
    consultation_list_->setObjectName(QStringLiteral("ListBox2"));
    layout->addWidget(consultation_list_);
    // The five buttons stack under the list in this order.
    add_ = tool_button("SpeedButton1", QStringLiteral("Add Consultation"), consultations_group_);
    save_ = tool_button("SpeedButton4", QStringLiteral("Save/Edit"), consultations_group_);
    allow_post_ = tool_button("SpeedButton22", QStringLiteral("Allow Post"), consultations_group_);
    delete_ = tool_button("SpeedButton3", QStringLiteral("Delete"), consultations_group_);
    close_ = tool_button("SpeedButton7", QStringLiteral("Close"), consultations_group_);
    for (QToolButton* b : {add_, save_, allow_post_, delete_, close_}) layout->addWidget(b);
    return consultations_group_;
}

void ConsultationPage::show_fields(const PatientFields& f) {
    // The unit captions are set first, so the height and weight boxes show under the caption of
    // the record's unit type.
    show_units(f.unit_type, context_.workstation.texts);
    height_->setValue(f.height);
    weight_->setValue(f.weight);
    height_label_->setText(platform::shown_text(f.height_label));
    weight_label_->setText(platform::shown_text(f.weight_label));
    set_index(smoking_, f.smoking_index);
    smoking_years_->setValue(f.smoking_years);
    quit_years_->setValue(f.quit_years);
    pack_years_label_->setText(platform::shown_text(f.pack_years_label));
    // A consultation with no bronchodilator hours shows 0.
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
    // Text typed that the box could not hold (no whole number, or one outside the box's range) is shown as
    // typed: a refused save leaves it for the user to mend.
    for (const UnreadNumber& unread : f.unread_numbers) {
        for (const auto& [which, box] : number_boxes()) {
            if (which == unread.box) box->findChild<QLineEdit*>()->setText(platform::shown_text(unread.text));
        }
    }
}

void ConsultationPage::take_fields(PatientFields& f) const {
    // Each number box gives the last value it held. Text it could not read is caught in
    // `unread_numbers` below.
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
    // Box texts are converted back to the stored encoding.
    f.company = platform::stored_text(company_->currentText());
    f.department = platform::stored_text(department_->currentText());
    f.industry = platform::stored_text(industry_->currentText());
    f.occupation = platform::stored_text(occupation_->currentText());
    f.medication = platform::stored_text(medication_->currentText());
    f.illness = platform::stored_text(illness_->text());
    f.manual_report = platform::stored_text(manual_report_->toPlainText());
    // A box keeps text that it cannot hold (no whole number, or one outside its range) as typed, and its
    // value stays the last one it held: the saves refuse the text rather than take that value.
    f.unread_numbers.clear();
    for (const auto& [which, box] : number_boxes()) {
        const std::string text = platform::stored_text(box->text());
        // Only text that `box_holds` refuses for that box's kind is recorded, paired with the box
        // it came from.
        if (!box_holds(which, text)) f.unread_numbers.push_back({which, text});
    }
}

// Both `show_fields` and `take_fields` walk this table. A new number box must be added here and
// the array size raised with it.
std::array<std::pair<NumberBox, QSpinBox*>, 8> ConsultationPage::number_boxes() const {
    return {{{NumberBox::height, height_},
             {NumberBox::weight, weight_},
             {NumberBox::smoking_years, smoking_years_},
             {NumberBox::quit_years, quit_years_},
             {NumberBox::bronch_hours, bronch_hours_},
             {NumberBox::pressure, pressure_},
             {NumberBox::room_temp, room_temp_},
             {NumberBox::humidity, humidity_}}};
}

void ConsultationPage::focus_measure(BodyMeasure measure) {
    // Any measure other than height focuses the weight box.
    QSpinBox* box = measure == BodyMeasure::height ? height_ : weight_;
    box->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the next keys replace the value.
    box->selectAll();
}

void ConsultationPage::show_list(const PatientsState& state) {
    {
        // Signals are blocked while the list is rebuilt, so clearing, adding and selecting report
        // no selection changes. The blocker ends before the title is set.
        const QSignalBlocker block(consultation_list_);
        consultation_list_->clear();
        for (const std::string& date : state.session_dates)
            consultation_list_->addItem(platform::shown_text(date));
        // A row of -1 leaves no consultation selected.
        consultation_list_->setCurrentRow(state.selected_consultation);
    }
    // An empty list (no patient yet, a new or a deleted patient) has the plain caption, never the count of
    // the patient listed before.
    const std::string& caption = state.session_dates.empty() ? context_.workstation.texts->txt_consultations
                                                             : state.consultations_caption;
    consultations_group_->setTitle(platform::shown_text(caption));
}

void ConsultationPage::show_units(std::int32_t unit_type, const core::UiTexts& t) {
    // Only `kImperial` gives inches and pounds; every other unit type gives centimetres and
    // kilograms.
    const bool imperial = unit_type == kImperial;
    height_caption_->setText(platform::shown_text(imperial ? t.txt_height_inches : t.txt_height_cm));
    weight_caption_->setText(platform::shown_text(imperial ? t.txt_weight_lbs : t.txt_weight_kg));
}

void ConsultationPage::set_texts(const core::UiTexts& t) {
    texts_.apply(t);
    // The captions follow the unit type of the patient being edited, not the last record shown.
    show_units(context_.workstation.patients->edited.unit_type, t);
    report_->setTitle(platform::shown_text(t.txt_manual_report));
    consultation_list_->setToolTip(platform::shown_text(t.txt_click_select_consultation));
    // This also replaces a sample rate left on the label by a click.
    position_label_->setText(platform::shown_text(t.txt_position));
    // The smoking rates are texts of the table too (see PatientPage::set_texts).
    retext_items(smoking_, smoking_items(t));
}

void ConsultationPage::set_editable(bool editable) {
    // Only the work and report groups follow `editable`. The other groups and the consultation
    // list stay as they are.
    for (QGroupBox* group : {work_, report_}) group->setEnabled(editable);
}

void ConsultationPage::show_report_title(const core::ses& s, const core::UiTexts& t) {
    // With no test the title is the report caption and the no-test text joined by one space.
    // Otherwise it is the report caption, four spaces, the test-time caption, ": " and the first
    // test's time.
    report_->setTitle(platform::shown_text(
        s.test_count == 0 ? t.txt_manual_report + " " + t.txt_no_test
                          : t.txt_manual_report + "    " + t.txt_test_time + ": " + s.test(1).time_text));
}

void ConsultationPage::colour_weather(const QColor& colour) {
    for (QSpinBox* box : {pressure_, room_temp_, humidity_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, colour);
        box->setPalette(palette);
    }
}

void ConsultationPage::show_weather(const workstation::WeatherSource& weather) {
    weather_->setTitle(platform::shown_text(weather.caption));
    // Blue and red map to their colours; any other weather colour is drawn in black.
    colour_weather(weather.colour == workstation::WeatherColour::blue  ? QColor(Qt::blue)
                   : weather.colour == workstation::WeatherColour::red ? QColor(Qt::red)
                                                                       : QColor(Qt::black));
    // The values are set after the title and colour, and they replace whatever the user typed in
    // these boxes.
    pressure_->setValue(weather.pressure);
    room_temp_->setValue(weather.room_temp);
    humidity_->setValue(weather.humidity);
}

void ConsultationPage::reset_weather() {
    // Only the title and the colour go back to plain. The values in the boxes stay.
    weather_->setTitle(QStringLiteral("Weather"));
    colour_weather(Qt::black);
}

void ConsultationPage::show_weather_look(const std::string& caption, bool blue) {
    weather_->setTitle(platform::shown_text(caption));
    colour_weather(blue ? Qt::blue : Qt::black);
}

void ConsultationPage::field_controls(FieldControls& c) const {
    // The cast is unchecked, like the one in `build_body`: every number box must be a
    // PatientSpinBox.
    const auto arrows = [](QSpinBox* box) { return static_cast<PatientSpinBox*>(box); };
    c.smoking = smoking_;
    c.bronchodilator = bronchodilator_;
    c.position = position_;
    c.reference = reference_;
    c.company = company_;
    c.department = department_;
    c.industry = industry_;
    c.occupation = occupation_;
    c.medication = medication_;
    c.illness = illness_;
    c.manual_report = manual_report_;
    c.height = arrows(height_);
    c.weight = arrows(weight_);
    c.smoking_years = arrows(smoking_years_);
    c.quit_years = arrows(quit_years_);
    c.bronch_hours = arrows(bronch_hours_);
    c.room_temp = arrows(room_temp_);
    c.humidity = arrows(humidity_);
    c.pressure = arrows(pressure_);
    c.height_label = height_label_;
    c.weight_label = weight_label_;
    c.pack_years_label = pack_years_label_;
}

std::array<QComboBox*, 5> ConsultationPage::work_boxes() const {
    // The four work boxes come first in form order, then the medication box from the health group.
    return {company_, department_, industry_, occupation_, medication_};
}

bool ConsultationPage::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse press on the position caption is handled; every other event goes to the base
    // filter.
    if (watched == position_label_ && event->type() == QEvent::MouseButtonPress) {
        // A click on "Position" shows the consultation's sample rate in its place.
        position_label_->setText(QString::number(context_.workstation.session->sample_rate));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace spiro::patients
