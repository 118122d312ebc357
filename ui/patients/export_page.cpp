/*
 * Builds the patient window's Export page and turns its controls into a SearchCriteria for the
 * workstation's database export. The constructor makes and lays out every control, and set_texts
 * and window_shown later replace the captions and list items from the workstation's text table.
 * Export runs as export_clicked, then save_dialog, then export_to, which asks before overwriting,
 * calls workstation::export_database with criteria() and the status callback, and reports an error
 * or the skipped files. Print only forwards to the callback given by set_print.
 */
#include "ui/patients/export_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/patient_fields.h"
#include "platform/cp1252.h"
#include "ui/patients/patient_controls.h"
#include "ui/platform/qt_text.h"
#include "workstation/batch_report.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {

// The age lists hold one item per whole year from kAgeMin to kAgeMax, so the item at index i reads
// i + kAgeMin.
constexpr int kAgeMin = 1;
constexpr int kAgeMax = 110;
const QDate kFirstFromDate(2005, 2, 22);

// A plain list box with its object name; unlike the search boxes it is not editable.
QComboBox* list_box(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // A null name leaves the label without an object name.
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QDateEdit* date_box(const char* name, QWidget* parent) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    // Fixed day-first display with a calendar popup; setDate calls outside this range are clamped
    // by QDateEdit.
    box->setDateRange(QDate(1800, 1, 1), QDate(9000, 12, 31));
    return box;
}

// Clears the box first, so calling it again after a language change replaces the items rather than
// adding to them. Each item is converted with platform::shown_text, and the selection is set by
// index, so `selected` must fall inside `items`.
void fill(QComboBox* box, const std::vector<std::string>& items, int selected) {
    box->clear();
    for (const std::string& item : items) box->addItem(platform::shown_text(item));
    box->setCurrentIndex(selected);
}

// Copies year, month and day unchanged; QDate months and days are already 1-based.
CalendarDay day_of(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

}  // namespace

ExportPage::ExportPage(core::WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    criteria_group_ = new QGroupBox(QStringLiteral("Search Criteria"), this);
    criteria_group_->setObjectName(QStringLiteral("GroupBox9"));
    auto* grid = new QGridLayout(criteria_group_);

    company_ = editable_box("ComboBox3", criteria_group_);
    department_ = editable_box("ComboBox8", criteria_group_);
    industry_ = editable_box("ComboBox9", criteria_group_);
    occupation_ = editable_box("ComboBox10", criteria_group_);
    medication_ = editable_box("ComboBox13", criteria_group_);
    company_label_ = label("Label11", QStringLiteral("Company"), criteria_group_);
    department_label_ = label("Label9", QStringLiteral("Department"), criteria_group_);
    industry_label_ = label("Label12", QStringLiteral("Industry"), criteria_group_);
    occupation_label_ = label("Label13", QStringLiteral("Occupation"), criteria_group_);
    medication_label_ = label("Label14", QStringLiteral("Medication"), criteria_group_);
    // Each caption is paired with its box, and the loop puts them on consecutive grid rows, with
    // the box spanning columns 1 to 3.
    const std::pair<QLabel*, QComboBox*> texts[] = {{company_label_, company_},
                                                    {department_label_, department_},
                                                    {industry_label_, industry_},
                                                    {occupation_label_, occupation_},
                                                    {medication_label_, medication_}};
    int row = 0;
    for (const auto& [l, box] : texts) {
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        ++row;
    }

    const core::UiTexts& t = context_.workstation.texts;
    gender_ = list_box("ComboBox14", criteria_group_);
    // The item order Male, Female, Both must match the indexes criteria() copies into
    // SearchCriteria::gender; kGenderBoth selects the last item.
    fill(gender_, {t.txt_male, t.txt_female, t.txt_both}, kGenderBoth);
    ethnicity_ = list_box("ComboBox15", criteria_group_);
    // "All" is appended after the ethnicity items, and kEthnicityAll selects it; criteria() passes
    // this index on unchanged.
    std::vector<std::string> groups = ethnicity_items(t);
    groups.push_back(t.txt_all);
    fill(ethnicity_, groups, kEthnicityAll);
    gender_label_ = label("Label24", QStringLiteral("Gender"), criteria_group_);
    ethnicity_label_ = label("Label25", QStringLiteral("Ethnicity"), criteria_group_);
    grid->addWidget(gender_label_, row, 0);
    grid->addWidget(gender_, row++, 1);
    grid->addWidget(ethnicity_label_, row, 0);
    grid->addWidget(ethnicity_, row++, 1);

    age_from_ = list_box("ComboBox16", criteria_group_);
    age_to_ = list_box("ComboBox17", criteria_group_);
    for (int age = kAgeMin; age <= kAgeMax; ++age) {
        age_from_->addItem(QString::number(age));
        age_to_->addItem(QString::number(age));
    }
    // The default span is 2 to 109 years: 2 - kAgeMin is index 1, which reads "2", and 109 -
    // kAgeMin is index 108, which reads "109".
    age_from_->setCurrentIndex(2 - kAgeMin);
    age_to_->setCurrentIndex(109 - kAgeMin);
    age_label_ = label("Label26", QStringLiteral("Age"), criteria_group_);
    age_to_label_ = label("Label27", QStringLiteral("To"), criteria_group_);
    grid->addWidget(age_label_, row, 0);
    grid->addWidget(age_from_, row, 1);
    grid->addWidget(age_to_label_, row, 2);
    grid->addWidget(age_to_, row++, 3);

    from_ = date_box("JvDateTimePicker2", criteria_group_);
    from_->setDate(kFirstFromDate);
    to_ = date_box("JvDateTimePicker3", criteria_group_);
    to_->setDate(QDate::currentDate());
    from_label_ = label("Label28", QStringLiteral("From Date"), criteria_group_);
    to_label_ = label("Label29", QStringLiteral("To"), criteria_group_);
    today_ = tool_button("SpeedButton27", QStringLiteral("Today"), criteria_group_);
    grid->addWidget(from_label_, row, 0);
    grid->addWidget(from_, row, 1);
    grid->addWidget(to_label_, row, 2);
    grid->addWidget(to_, row, 3);
    grid->addWidget(today_, row++, 4);

    override_ = new QCheckBox(QStringLiteral("Export all, override search criteria"), criteria_group_);
    override_->setObjectName(QStringLiteral("CheckBox17"));
    grid->addWidget(override_, row++, 0, 1, 4);
    layout->addWidget(criteria_group_);

    test_type_ = new QGroupBox(QStringLiteral("Test Type"), this);
    test_type_->setObjectName(QStringLiteral("RadioGroup1"));
    auto* types = new QHBoxLayout(test_type_);
    const char* type_names[] = {"FVC", "SVC", "MVV"};
    for (int i = 0; i < 3; ++i) {
        types_[i] = new QRadioButton(QString::fromLatin1(type_names[i]), test_type_);
        types_[i]->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        types->addWidget(types_[i]);
    }
    // The three buttons share one parent, so Qt keeps them mutually exclusive; checking FVC here
    // means one type is always selected from the start.
    types_[0]->setChecked(true);
    layout->addWidget(test_type_);

    auto* buttons = new QHBoxLayout;
    export_ = tool_button("SpeedButton11", QStringLiteral("Export to Excel"), this);
    print_button_ = tool_button("SpeedButton24", QStringLiteral("Print"), this);
    buttons->addWidget(export_);
    buttons->addWidget(print_button_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(today_, &QToolButton::clicked, this, &ExportPage::today);
    connect(export_, &QToolButton::clicked, this, &ExportPage::export_clicked);
    // Print does nothing until set_print has supplied a callback.
    connect(print_button_, &QToolButton::clicked, this, [this] {
        if (print_) print_();
    });
}

// Only texts change here, so it can run again at any time; the list items are refilled separately
// in window_shown.
void ExportPage::set_texts() {
    const core::UiTexts& t = context_.workstation.texts;
    criteria_group_->setTitle(platform::shown_text(t.txt_search_criteria));
    company_label_->setText(platform::shown_text(t.txt_company2));
    department_label_->setText(platform::shown_text(t.txt_department2));
    industry_label_->setText(platform::shown_text(t.txt_industry2));
    occupation_label_->setText(platform::shown_text(t.txt_occupation));
    medication_label_->setText(platform::shown_text(t.txt_medication));
    override_->setText(platform::shown_text(t.txt_export_all_override_criteria));
    gender_label_->setText(platform::shown_text(t.txt_gender));
    ethnicity_label_->setText(platform::shown_text(t.txt_ethnicity));
    age_label_->setText(platform::shown_text(t.txt_age));
    from_label_->setText(platform::shown_text(t.txt_from_date));
    age_to_label_->setText(platform::shown_text(t.txt_to));
    to_label_->setText(platform::shown_text(t.txt_to));
    test_type_->setTitle(platform::shown_text(t.txt_test_type));
    export_->setText(platform::shown_text(t.txt_export_to_excel));
    today_->setText(platform::shown_text(t.txt_today));
    print_button_->setText(platform::shown_text(t.txt_print));
    // The same FVC, SVC, MVV order as the buttons and as the TestType cast in criteria().
    const std::string* type_texts[] = {&t.txt_fvc, &t.txt_svc, &t.txt_mvv};
    for (int i = 0; i < 3; ++i) types_[i]->setText(platform::shown_text(*type_texts[i]));
}

// The gender and ethnicity lists are rebuilt from the current text table, which resets them to
// Both and All. The To date is moved to today from the window context's clock, while the From date
// keeps whatever it held.
void ExportPage::window_shown() {
    const core::UiTexts& t = context_.workstation.texts;
    set_texts();
    fill(gender_, {t.txt_male, t.txt_female, t.txt_both}, kGenderBoth);
    std::vector<std::string> groups = ethnicity_items(t);
    groups.push_back(t.txt_all);
    fill(ethnicity_, groups, kEthnicityAll);
    const platform::LocalDateTime now = context_.time.local_now();
    to_->setDate(QDate(now.year, now.month, now.day));
}

// Sets both dates to today from the context's clock, which limits the export to the current day.
void ExportPage::today() {
    const platform::LocalDateTime now = context_.time.local_now();
    const QDate date(now.year, now.month, now.day);
    from_->setDate(date);
    to_->setDate(date);
}

// Text criteria are taken as currentText, so a value typed into an editable box counts as well as
// one picked from the list.
SearchCriteria ExportPage::criteria() const {
    SearchCriteria c;
    c.company = platform::stored_text(company_->currentText());
    c.department = platform::stored_text(department_->currentText());
    c.industry = platform::stored_text(industry_->currentText());
    c.occupation = platform::stored_text(occupation_->currentText());
    c.medication = platform::stored_text(medication_->currentText());
    c.gender = gender_->currentIndex();
    c.ethnicity = ethnicity_->currentIndex();
    // An age text that does not parse as a number gives no bound rather than zero.
    const auto age = [](const QComboBox* box) -> std::optional<int> {
        bool ok = false;
        const int value = box->currentText().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    c.age_from = age(age_from_);
    c.age_to = age(age_to_);
    c.from = day_of(from_->date());
    c.to = day_of(to_->date());
    c.override_all = override_->isChecked();
    // Writes the index of the checked button, 0 for FVC, 1 for SVC or 2 for MVV; if none were
    // checked, test_type would keep the value SearchCriteria starts with.
    for (int i = 0; i < 3; ++i) {
        if (types_[i]->isChecked()) c.test_type = static_cast<core::TestType>(i);  // FVC, SVC, MVV
    }
    return c;
}

// Made on the first export, not with the window: a Qt file dialog reads the folder it last showed from Qt's
// settings and starts watching it and the working folder as it is made, work the patient window (made right
// after the main window is shown) does not need until an export.
QFileDialog& ExportPage::save_dialog() {
    // Created once and owned by the page as its Qt parent, so later exports reuse the same dialog.
    if (!save_dialog_) {
        save_dialog_ = new QFileDialog(this);
        save_dialog_->setObjectName(QStringLiteral("SaveDialog2"));
        save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
        save_dialog_->setDefaultSuffix(QStringLiteral("xls"));
        save_dialog_->setNameFilter(QStringLiteral("Excel SpreadSheet (*.xls)"));
        // The overwrite question is the program's own.
        save_dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    return *save_dialog_;
}

// Each export opens the dialog again in the settings' reports folder, because setDirectory runs
// before every exec.
void ExportPage::export_clicked() {
    QFileDialog& dialog = save_dialog();
    dialog.setDirectory(platform::shown_text(context_.workstation.settings->reports_folder));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    // Guards against an accepted dialog that returns no path.
    if (chosen.isEmpty()) return;
    // toStdString gives UTF-8, which export_to converts back to CP1252 only for the message text.
    export_to(std::filesystem::path(chosen.front().toStdString()));
}

bool ExportPage::export_to(const std::filesystem::path& file) {
    workstation::Workstation& ws = context_.workstation;
    std::error_code ec;
    // An error from exists counts as "not there", so no question is asked and the export goes
    // ahead.
    if (std::filesystem::exists(file, ec)) {
        const std::string question = ws.texts->txt_file + ": " + platform::utf8_to_cp1252(file.string()) +
                                     " " + ws.texts->txt_exists_overwrite;
        // Answering No returns false and leaves the file untouched.
        if (!context_.messages.ask_yes_no(platform::MessageKind::Confirmation, question)) return false;
    }
    // The override cursor is restored right after export_database returns, before any message box
    // is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DatabaseExportResult result = workstation::export_database(ws, file, criteria(), status_);
    QApplication::restoreOverrideCursor();
    // The skipped files are reported only when no error occurred; an error message replaces that
    // warning, and the function returns false.
    const std::string left_out = skipped_files_message(ws.texts->txt_files_left_out, result.skipped);
    if (result.error) {
        context_.messages.error(*result.error);
        return false;
    }
    if (!left_out.empty()) context_.messages.warning(left_out);
    return true;
}

}  // namespace spiro::patients
