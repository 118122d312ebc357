#include "ui/core/settings_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/database_backup.h"
#include "device/read_pressure.h"
#include "device/serial_display.h"
#include "platform/cp1252.h"
#include "predicted/set_catalogue.h"
#include "workstation/settings_loading.h"

namespace spiro::core {

namespace {

QString shown(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

std::string stored(const QString& text) {
    return platform::utf8_to_cp1252(text.toStdString());
}

std::span<const std::string_view> reference_names() {
    return predicted::kSelectableSetNames;
}

// The print grid colours in the order of `grid_colour`.
struct GridColour {
    const char* name;
    QRgb rgb;
};
constexpr GridColour kGridColours[20] = {
    {"Black", 0x000000},       {"Maroon", 0x800000},   {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},        {"Purple", 0x800080},   {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0xFF0000},      {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xA6CAF0}, {"Cream", 0xFFFBF0}, {"Medium Gray", 0xA0A0A4},
};

// A check box of the form and the field of SettingsForm it shows.
struct CheckControl {
    const char* name;
    QString caption;
    bool SettingsForm::*field;
};

QCheckBox* check_box(QWidget* page, const CheckControl& c) {
    auto* box = new QCheckBox(c.caption, page);
    box->setObjectName(QString::fromLatin1(c.name));
    return box;
}

// The folder chosen from `start` (UTF-8 paths): the hook's answer where one is set (tests answer it), else
// the folder dialog's; nothing when cancelled.
std::optional<std::string> pick_folder(QWidget* parent, const SettingsWindow::Hooks& hooks,
                                       const std::string& start) {
    if (hooks.choose_folder) return hooks.choose_folder(start);
    const QString folder =
        QFileDialog::getExistingDirectory(parent, QString(), QString::fromStdString(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

QLineEdit* named_edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QButtonGroup* radio_group(QWidget* page, QFormLayout* layout, const char* name, const QString& caption,
                          const std::vector<QString>& items) {
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    layout->addRow(box);
    return group;
}

void select(QButtonGroup* group, int index) {
    if (index < 0) {
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
    } else if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
    }
}

QLabel* clickable_label(QWidget* parent, const QString& text, const char* name, QObject* filter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->installEventFilter(filter);
    return label;
}

}  // namespace

SettingsWindow::SettingsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Dialog),
      context_(context),
      calibration_page_(context.workstation, context.messages, context.time) {
    setWindowTitle(QStringLiteral("Settings"));
    build_pages();
    resize(580, 740);
    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] { ambient_tick(); });
    timer_.start();  // for the whole run, also while the window is hidden
    // Creating this window opens a gate: device negotiation may run.
    context_.workstation.core.gates.settings_form_ready = 1;
}

void SettingsWindow::build_pages() {
    const UiTexts& t = context_.workstation.texts;
    auto* outer = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(pages_);

    // Practice.
    auto* practice = new QWidget;
    auto* pl = new QFormLayout(practice);
    edit31_ = named_edit(practice, "Edit31");
    edit32_ = named_edit(practice, "Edit32");
    jvedit3_ = named_edit(practice, "JvEdit3");
    jvedit4_ = named_edit(practice, "JvEdit4");
    edit31_->installEventFilter(this);
    edit32_->installEventFilter(this);
    pl->addRow(shown(t.txt_first_name), edit31_);
    pl->addRow(shown(t.txt_last_name), edit32_);
    pl->addRow(shown(t.txt_phone), jvedit3_);
    pl->addRow(shown(t.txt_email), jvedit4_);
    pages_->addTab(practice, shown(t.txt_practice));

    // Display.
    auto* display = new QWidget;
    auto* dl = new QFormLayout(display);
    edit6_ = named_edit(display, "Edit6");
    edit3_ = named_edit(display, "Edit3");
    dl->addRow(QStringLiteral("Doctor"), edit6_);
    dl->addRow(shown(t.txt_operator), edit3_);
    language_ = new QComboBox(display);
    language_->setObjectName(QStringLiteral("ComboBox2"));
    connect(language_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        context_.messages.warning(context_.workstation.texts.txt_software_needs_restart);
        if (index >= 0) context_.workstation.settings.language = static_cast<std::uint8_t>(index);
    });
    dl->addRow(shown(t.txt_language), language_);
    reference_ = new QComboBox(display);
    reference_->setObjectName(QStringLiteral("ComboBox1"));
    for (const std::string_view name : reference_names())
        reference_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    dl->addRow(shown(t.txt_reference), reference_);
    const char* spin_names[] = {"JvSpinEdit1", "JvSpinEdit2", "JvSpinEdit3", "JvSpinEdit4"};
    const QString spin_captions[] = {shown(t.txt_pressure), shown(t.txt_room_temp), shown(t.txt_flow_temp),
                                     QStringLiteral("Humidity")};
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        spins_[static_cast<std::size_t>(i)] = named_edit(display, spin_names[i]);
        spins_[static_cast<std::size_t>(i)]->installEventFilter(this);
        row->addWidget(spins_[static_cast<std::size_t>(i)]);
        if (i < 3) {
            for (const int step : {1, -1}) {
                auto* arrow = new QToolButton(display);
                arrow->setObjectName(QString::fromLatin1(spin_names[i]) + (step > 0 ? "Up" : "Down"));
                arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
                connect(arrow, &QToolButton::clicked, this, [this, i, step] { spin_changed(i, step); });
                row->addWidget(arrow);
            }
            conversions_[static_cast<std::size_t>(i)] = new QLabel(display);
            conversions_[static_cast<std::size_t>(i)]->setObjectName(
                QStringLiteral("Conversion%1").arg(i + 1));
            row->addWidget(conversions_[static_cast<std::size_t>(i)]);
        }
        dl->addRow(spin_captions[i], row);
    }
    read_weather_ = new QCheckBox(QStringLiteral("Read Weather Station"), display);
    read_weather_->setObjectName(QStringLiteral("CheckBox16"));
    read_weather_->setChecked(true);
    read_weather_->setVisible(false);
    dl->addRow(read_weather_);
    const CheckControl checks[] = {
        {"CheckBox2", shown(t.txt_show_vt), &SettingsForm::show_vt},
        {"CheckBox3", shown(t.txt_fit_to_screen), &SettingsForm::fit_to_screen},
        {"CheckBox5", shown(t.txt_invert_color), &SettingsForm::invert_colour},
        {"CheckBox8", shown(t.txt_remember_positions), &SettingsForm::remember_positions},
        {"CheckBox4", shown(t.txt_2nd_page), &SettingsForm::second_page},
        {"CheckBox9", shown(t.txt_monochrome), &SettingsForm::monochrome},
        {"CheckBox10", shown(t.txt_grayscale), &SettingsForm::grayscale},
        {"CheckBox12", shown(t.txt_report_id), &SettingsForm::report_id},
        {"CheckBox13", shown(t.txt_auto_metafile), &SettingsForm::auto_metafile},
        {"CheckBox6", QStringLiteral("Show 3 Best"), &SettingsForm::show_three_best},
        {"CheckBox15", shown(t.txt_display), &SettingsForm::show_qc},
        {"CheckBox7", shown(t.txt_candles), &SettingsForm::candles},
        {"CheckBox18", QStringLiteral("3D Tilt"), &SettingsForm::tilt_3d},
    };
    auto* boxes = new QGridLayout;
    int n = 0;
    for (const auto& c : checks) {
        auto* box = check_box(display, c);
        checks_.push_back({box, c.field});
        boxes->addWidget(box, n / 3, n % 3);
        ++n;
        // Fit to screen and Invert Color need a restart: released over them, the settings are stored at once.
        if (c.field == &SettingsForm::fit_to_screen || c.field == &SettingsForm::invert_colour)
            box->installEventFilter(this);
    }
    dl->addRow(boxes);
    interpretation_ = radio_group(display, dl, "RadioGroup3", shown(t.txt_interpretation),
                                  {shown(t.txt_on), shown(t.txt_off)});
    under18_ = radio_group(display, dl, "RadioGroup4", shown(t.txt_interpretation_under_18),
                           {shown(t.txt_on), shown(t.txt_off)});
    unit_type_ = radio_group(display, dl, "RadioGroup2", shown(t.txt_unit_type),
                             {shown(t.txt_metric), shown(t.txt_imperial)});
    spiro_mode_ = radio_group(display, dl, "RadioGroup5", shown(t.txt_spirometer_mode),
                              {shown(t.txt_pcp), shown(t.txt_normal)});
    colours_ = new QComboBox(display);
    colours_->setObjectName(QStringLiteral("ColorBox1"));
    for (const GridColour& c : kGridColours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        colours_->addItem(QIcon(swatch), QString::fromLatin1(c.name));
    }
    dl->addRow(shown(t.txt_print_grid_color), colours_);
    pages_->addTab(display, shown(t.txt_display));

    // Adjust%.
    auto* adjust = new QWidget;
    auto* al = new QFormLayout(adjust);
    const std::string* labels[kAdjustEdits] = {
        &t.txt_fvc,        &t.txt_fev0_5,   &t.txt_fev1,  &t.txt_fev3,  &t.txt_fev6,
        &t.txt_fev1_pct,   &t.txt_fev3_pct, &t.txt_fef25, &t.txt_fef50, &t.txt_fef75,
        &t.txt_fef25_75_2, &t.txt_pefr,     &t.txt_pifr,  &t.txt_fif50, &t.txt_fivc,
        &t.txt_fef75_85_2, nullptr};
    for (int i = 0; i < kAdjustEdits; ++i) {
        auto* e = named_edit(adjust, QStringLiteral("Edit%1").arg(i + 7).toLatin1().constData());
        if (i == 0) e->setMaxLength(3);
        adjust_[static_cast<std::size_t>(i)] = e;
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("%"), adjust));
        al->addRow(labels[i] != nullptr ? shown(*labels[i]) : QStringLiteral("Fev1/Fev6"), row);
    }
    pages_->addTab(adjust, shown(t.txt_adjust_pct));

    // Hardware.
    auto* hardware = new QWidget;
    hardware->setObjectName(QStringLiteral("TabSheet5"));
    auto* hl = new QVBoxLayout(hardware);
    device_box_ = new QGroupBox(QStringLiteral("No Spirometer attached"), hardware);
    auto* dg = new QGridLayout(device_box_);
    const auto box = [&](const char* name) {
        auto* e = named_edit(device_box_, name);
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    serial_box_ = box("SerialBox");
    model_box_ = box("ModelBox");
    firmware_box_ = box("FirmwareBox");
    date_box_ = box("DateBox");
    bytes_box_ = box("SerialBytesBox");
    oem_box_ = box("OemSerialBox");
    oem_box_->setStyleSheet(QStringLiteral("color: blue"));
    dg->addWidget(clickable_label(device_box_, shown(t.txt_serial_number) + ":", "SerialLabel", this), 0, 0);
    dg->addWidget(serial_box_, 0, 1);
    dg->addWidget(clickable_label(device_box_, QStringLiteral("Cumbra version:"), "ModelLabel", this), 1, 0);
    dg->addWidget(model_box_, 1, 1);
    dg->addWidget(clickable_label(device_box_, QStringLiteral("Firmware:"), "FirmwareLabel", this), 2, 0);
    dg->addWidget(firmware_box_, 2, 1);
    dg->addWidget(clickable_label(device_box_, shown(t.txt_manufactured) + ":", "ManufacturedLabel", this), 3,
                  0);
    dg->addWidget(date_box_, 3, 1);
    dg->addWidget(new QLabel(QStringLiteral("Serial Bytes"), device_box_), 4, 0);
    dg->addWidget(bytes_box_, 4, 1);
    dg->addWidget(oem_box_, 4, 2);
    hl->addWidget(device_box_);
    auto* hardware_settings = new QGroupBox(QStringLiteral("Hardware Settings"), hardware);
    auto* hsl = new QFormLayout(hardware_settings);
    charge_rate_ = radio_group(hardware_settings, hsl, "RadioGroup1", QStringLiteral("Charge Rate (Radio)"),
                               {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")});
    charge_current_ = new QLabel(hardware_settings);
    charge_current_->setObjectName(QStringLiteral("Label62"));
    hsl->addRow(QStringLiteral("Charge Rate"), charge_current_);
    hl->addWidget(hardware_settings);
    pages_->addTab(hardware, shown(t.txt_hardware));

    // Radio groups act at once.
    connect(charge_rate_, &QButtonGroup::idClicked, this, [this](int id) {
        workstation::Workstation& ws = context_.workstation;
        ws.settings.charge_rate = static_cast<std::uint8_t>(id);
        if (ws.device.link.device_present == 1 && hooks_.set_power) hooks_.set_power(id);
    });
    connect(unit_type_, &QButtonGroup::idClicked, this,
            [this](int id) { context_.workstation.settings.unit_type = id + 100; });
    connect(spiro_mode_, &QButtonGroup::idClicked, this,
            [this](int id) { context_.workstation.settings.spiro_mode = id + 100; });
    connect(interpretation_, &QButtonGroup::idClicked, this,
            [this](int id) { context_.workstation.settings.interpretation = id; });
    connect(under18_, &QButtonGroup::idClicked, this,
            [this](int id) { context_.workstation.settings.interpretation_under18 = id; });

    // Calibration options.
    auto* calibration = new QWidget;
    calibration->setObjectName(QStringLiteral("TabSheet9"));
    auto* cl = new QFormLayout(calibration);
    const CheckControl calibration_checks[] = {
        {"CheckBox1", shown(t.txt_display_on_printout), &SettingsForm::print_calibration},
        {"CheckBox14", shown(t.txt_auto_button_press), &SettingsForm::auto_button_press},
        {"CheckBox17", QStringLiteral("Re-Calculate"), &SettingsForm::recalculate},
    };
    for (const auto& c : calibration_checks) {
        auto* b = check_box(calibration, c);
        checks_.push_back({b, c.field});
        cl->addRow(b);
    }
    calibrated_ = new QLabel(calibration);
    calibrated_->setObjectName(QStringLiteral("CalibratedDate"));
    checked_ = new QLabel(calibration);
    checked_->setObjectName(QStringLiteral("CheckedDate"));
    cl->addRow(new QLabel(shown(t.txt_calibrated), calibration), calibrated_);
    cl->addRow(new QLabel(shown(t.txt_checked), calibration), checked_);
    build_calibration_controls(calibration, cl);
    pages_->addTab(calibration, shown(t.txt_calibration));
    connect(pages_, &QTabWidget::currentChanged, this, [this, hardware, calibration](int index) {
        if (pages_->widget(index) == hardware) update_display();
        if (pages_->widget(index) == calibration) show_calibration_coefficients();
    });

    // Folders.
    auto* folders = new QWidget;
    auto* fl = new QFormLayout(folders);
    const auto folder_row = [&](const std::string& label, const char* edit_name, const char* button_name) {
        auto* e = named_edit(folders, edit_name);
        e->setReadOnly(true);
        auto* browse_button = new QToolButton(folders);
        browse_button->setObjectName(QString::fromLatin1(button_name));
        browse_button->setText(QStringLiteral("..."));
        browse_button->setToolTip(shown(t.txt_browse_folders));
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(browse_button);
        fl->addRow(shown(label), row);
        return std::pair{e, browse_button};
    };
    auto [tests_edit, tests_button] = folder_row(t.txt_tests, "Edit24", "SpeedButton16");
    auto [cal_edit, cal_button] = folder_row(t.txt_calibrations, "Edit28", "SpeedButton30");
    auto [reports_edit, reports_button] = folder_row(t.txt_reports, "Edit29", "SpeedButton31");
    edit24_ = tests_edit;
    edit28_ = cal_edit;
    edit29_ = reports_edit;
    connect(tests_button, &QToolButton::clicked, this, [this] {
        restart_warning();  // the tests folder needs a restart
        browse(edit24_);
    });
    connect(cal_button, &QToolButton::clicked, this, [this] { browse(edit28_); });
    connect(reports_button, &QToolButton::clicked, this, [this] { browse(edit29_); });
    auto* backup = new QToolButton(folders);
    backup->setObjectName(QStringLiteral("SpeedButton21"));
    backup->setText(shown(t.txt_backup_database));
    backup->setToolTip(shown(t.txt_backup_the_database));
    connect(backup, &QToolButton::clicked, this, [this] {
        const std::string start = platform::cp1252_to_utf8(context_.workstation.settings.app_folder);
        if (const auto chosen = pick_folder(this, hooks_, start)) backup_into(*chosen);
    });
    auto* fix = new QToolButton(folders);
    fix->setObjectName(QStringLiteral("SpeedButton24"));
    fix->setText(shown(t.txt_database_fix));
    fix->setToolTip(shown(t.txt_check_database_integrity));
    connect(fix, &QToolButton::clicked, this, [this] {
        if (hooks_.database_fix) hooks_.database_fix();
    });
    fl->addRow(backup);
    fl->addRow(fix);
    pages_->addTab(folders, shown(t.txt_folders));
}

SettingsEnvironment SettingsWindow::environment() const {
    const workstation::Workstation& ws = context_.workstation;
    SettingsEnvironment env;
    env.hardware_version = ws.device.link.hardware_version;
    env.temperature_c = ws.device.memory.temperature_c;
    env.device_present = ws.device.link.device_present;
    env.device_name_text = ws.device.link.device_name_text;
    env.command_line_mode = ws.core.command_line.command_line_mode;
    return env;
}

void SettingsWindow::settings_button() {
    workstation::Workstation& ws = context_.workstation;
    const device::DeviceLinkState& link = ws.device.link;
    if (link.no_device_mode == 1 || link.hardware_version == 5 || link.device_present == 0) {
        if (hooks_.close_candle_window) hooks_.close_candle_window();
        language_->clear();
        language_->addItem(shown(ws.texts.txt_english));
        language_->addItem(shown(ws.texts.txt_languagefile));
        language_->setCurrentIndex(ws.settings.language < kLanguageItems ? ws.settings.language : -1);
    }
    const QString caption = shown(ws.texts.txt_settings + ws.settings.site_tag);
    switch (ws.core.store.work_mode) {
        case 1:
            if (ws.session.test_count > 0) {
                context_.messages.warning(ws.texts.txt_unable_change_settings_test);
                return;
            }
            if (hooks_.load_company_filter) hooks_.load_company_filter();
            break;
        case 3:
        case 5:
            context_.messages.warning(ws.texts.txt_changing_settings_while_calibrating);
            break;
        case 2:
        case 4:
            show_calibration_coefficients();
            break;
        default:
            return;
    }
    show();
    raise();
    setWindowTitle(caption);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    show_settings();
}

void SettingsWindow::show_settings() {
    workstation::Workstation& ws = context_.workstation;
    if (const auto error = workstation::load_settings(ws, environment())) context_.messages.error(*error);
    fill_controls();
}

void SettingsWindow::fill_controls() {
    workstation::Workstation& ws = context_.workstation;
    const sett& s = ws.settings;
    fill_settings_form(form_, s, workstation::companions_of(ws), reference_names());
    if (fill_extrapolation_box_) fill_extrapolation_box_();
    edit31_->setText(shown(form_.doctor_first_name));
    edit32_->setText(shown(form_.doctor_last_name));
    jvedit3_->setText(shown(form_.phone));
    jvedit4_->setText(shown(form_.email));
    edit6_->setText(shown(form_.doctor));
    edit3_->setText(shown(form_.operator_name));
    reference_->setCurrentIndex(form_.reference_index);
    const std::string* spin_texts[] = {&form_.pressure, &form_.room_temp, &form_.flow_temp, &form_.humidity};
    for (std::size_t i = 0; i < spins_.size(); ++i) spins_[i]->setText(shown(*spin_texts[i]));
    conversions_[0]->setText(shown(pressure_label(s.pressure, false)));
    conversions_[1]->setText(shown(temperature_label(s.room_temp)));
    conversions_[2]->setText(shown(temperature_label(s.flow_temp)));
    if (decay_edits_ != nullptr)
        decay_edits_->set_decay_cutoff_texts(*form_.decay_cutoff_flow, *form_.decay_cutoff_time);
    for (const Check& c : checks_) c.box->setChecked(form_.*c.field);
    select(interpretation_, form_.interpretation_index);
    select(under18_, form_.interpretation_under18_index);
    select(unit_type_, form_.unit_type_index);
    select(spiro_mode_, form_.spiro_mode_index);
    select(charge_rate_, form_.charge_rate_index);
    colours_->setCurrentIndex(form_.grid_colour_index);
    const TranslatedDate calibrated = translate_calibration_date(s.calibrated_date, ws.texts);
    const TranslatedDate checked = translate_calibration_date(s.checked_date, ws.texts);
    ws.settings.calibrated_date_text = calibrated.translated;
    ws.settings.checked_date_text = checked.translated;
    calibrated_->setText(shown(s.calibrated_date));
    checked_->setText(shown(s.checked_date));
    for (std::size_t i = 0; i < adjust_.size(); ++i) adjust_[i]->setText(shown(form_.adjust[i]));
    edit24_->setText(shown(form_.tests_folder));
    edit28_->setText(shown(form_.calibrations_folder));
    edit29_->setText(shown(form_.reports_folder));
    language_->clear();
    language_->addItem(QStringLiteral("English"));
    language_->addItem(QStringLiteral("languagefile"));
    language_->setCurrentIndex(form_.language_index);
    update_display();
}

SettingsForm SettingsWindow::form_from_controls() const {
    SettingsForm f = form_;
    f.doctor_first_name = stored(edit31_->text());
    f.doctor_last_name = stored(edit32_->text());
    f.phone = stored(jvedit3_->text());
    f.email = stored(jvedit4_->text());
    f.doctor = stored(edit6_->text());
    f.operator_name = stored(edit3_->text());
    f.language_index = language_->currentIndex();
    f.reference_index = reference_->currentIndex();
    std::string* spin_texts[] = {&f.pressure, &f.room_temp, &f.flow_temp, &f.humidity};
    for (std::size_t i = 0; i < spins_.size(); ++i) *spin_texts[i] = stored(spins_[i]->text());
    for (const Check& c : checks_) f.*c.field = c.box->isChecked();
    f.interpretation_index = interpretation_->checkedId();
    f.interpretation_under18_index = under18_->checkedId();
    f.unit_type_index = unit_type_->checkedId();
    f.spiro_mode_index = spiro_mode_->checkedId();
    f.charge_rate_index = charge_rate_->checkedId();
    f.grid_colour_index = colours_->currentIndex();
    for (std::size_t i = 0; i < adjust_.size(); ++i) f.adjust[i] = stored(adjust_[i]->text().trimmed());
    f.tests_folder = stored(edit24_->text());
    f.calibrations_folder = stored(edit28_->text());
    f.reports_folder = stored(edit29_->text());
    f.decay_cutoff_flow.reset();
    f.decay_cutoff_time.reset();
    if (decay_edits_ != nullptr) {
        f.decay_cutoff_flow = decay_edits_->decay_cutoff_flow_text();
        f.decay_cutoff_time = decay_edits_->decay_cutoff_time_text();
    }
    return f;
}

bool SettingsWindow::store_and_save(StoreScope scope) {
    workstation::Workstation& ws = context_.workstation;
    SettingsCompanions companions = workstation::companions_of(ws);
    if (const auto error =
            store_settings_form(form_from_controls(), ws.settings, companions, reference_names(), scope)) {
        context_.messages.error(*error);
        return false;
    }
    workstation::store_companions(ws, companions);
    if (const auto error = workstation::save_settings(ws, environment())) {
        context_.messages.error(*error);
        return false;
    }
    return true;
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (!store_and_save()) {
        event->ignore();  // the window stays open with the bad entry
        return;
    }
    QWidget::closeEvent(event);
}

void SettingsWindow::restart_warning() {
    context_.messages.warning(context_.workstation.texts.txt_software_needs_restart);
    store_and_save(StoreScope::for_restart);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == edit31_ || watched == edit32_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (watched == spins_[i]) spin_changed(static_cast<int>(i), 0);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (const Check& c : checks_) {
            if (watched == c.box &&
                (c.field == &SettingsForm::fit_to_screen || c.field == &SettingsForm::invert_colour)) {
                // The click toggles the box after this release: store once it has.
                QTimer::singleShot(0, this, [this] { restart_warning(); });
            }
        }
    }
    // A quick second click arrives as a double click: it counts as a click all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const std::pair<QObject*, GestureTarget> targets[] = {
            {serial_box_, GestureTarget::serial_box},
            {findChild<QLabel*>("SerialLabel"), GestureTarget::serial_label},
            {findChild<QLabel*>("ManufacturedLabel"), GestureTarget::manufactured_label},
            {date_box_, GestureTarget::date_box},
            {findChild<QLabel*>("ModelLabel"), GestureTarget::model_label},
            {findChild<QLabel*>("FirmwareLabel"), GestureTarget::firmware_label},
            {bytes_box_, GestureTarget::serial_bytes_box},
        };
        for (const auto& [object, target] : targets) {
            if (watched == object) gesture(target);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::gesture(GestureTarget target) {
    if (gesture_.click(target) && hooks_.show_factory_window) hooks_.show_factory_window();
}

void SettingsWindow::spin_changed(int index, int step) {
    QLineEdit* spin = spins_[static_cast<std::size_t>(index)];
    const auto value = integer_of_text(stored(spin->text()));
    if (!value) {
        context_.messages.error(not_an_integer_message(stored(spin->text())));
        return;
    }
    const std::int32_t v = *value + step;
    if (step != 0) spin->setText(QString::number(v));
    sett& s = context_.workstation.settings;
    if (index == 0) {
        s.pressure = v;
        conversions_[0]->setText(shown(pressure_label(v, true)));
    } else if (index == 1) {
        s.room_temp = v;
        conversions_[1]->setText(shown(temperature_label(v)));
    } else {
        s.flow_temp = v;
        conversions_[2]->setText(shown(temperature_label(v)));
    }
}

void SettingsWindow::ambient_tick() {
    workstation::Workstation& ws = context_.workstation;
    const bool reading = ws.device.link.climate_device_present == 1 ||
                         ws.device.link.weather_station_present == 1 || ws.device.climate.climate_valid == 1;
    const std::array<QLineEdit*, 3> followed{spins_[0], spins_[1], spins_[3]};
    QString colour = QStringLiteral("color: black");
    if (reading) {
        read_weather_->setVisible(true);
        sett& s = ws.settings;
        if (read_weather_->isChecked()) {
            s.room_temp = ws.device.climate.weather_temp_c;
            s.humidity = ws.device.climate.weather_humidity;
            // A pressure outside what the patient window can hold is no reading: the settings' stands.
            if (device::read_pressure_usable(ws.device.climate.weather_pressure_mmhg))
                s.pressure = ws.device.climate.weather_pressure_mmhg;
            colour = QStringLiteral("color: blue");
        }
        spins_[0]->setText(QString::number(s.pressure));
        spins_[1]->setText(QString::number(s.room_temp));
        spins_[3]->setText(QString::number(s.humidity));
        conversions_[0]->setText(shown(pressure_label(s.pressure, true)));
        conversions_[1]->setText(shown(temperature_label(s.room_temp)));
    } else {
        read_weather_->setVisible(false);
    }
    // A style sheet set again is parsed and applied again even when it is the same.
    for (QLineEdit* e : followed) {
        if (e->styleSheet() != colour) e->setStyleSheet(colour);
    }
    if (isVisible()) charge_current_->setText(shown(ws.device.climate.charge_current_text));
}

void SettingsWindow::update_display() {
    const workstation::Workstation& ws = context_.workstation;
    // The identity read from a spirometer that has gone is not shown as if it were attached.
    if (ws.device.link.device_present != 1) {
        clear_hardware_texts();
        return;
    }
    const device::DeviceSerial& serial = ws.device.memory.serial;
    device_box_->setTitle(ws.device.link.device_present == 1 && !ws.device.link.device_name_text.empty()
                              ? shown(ws.device.link.device_name_text)
                              : QStringLiteral("No Spirometer attached"));
    serial_box_->setText(shown(device::serial_groups(serial.device_serial_hex)));
    model_box_->setText(shown(ws.device.link.device_model_code));
    firmware_box_->setText(shown(ws.device.link.device_firmware_text));
    bytes_box_->setText(shown(device::serial_bytes_text(serial.device_serial_bytes)));
    oem_box_->setText(shown(device::oem_serial_text(serial.device_serial_bytes)));
    date_box_->clear();  // no routine supplies the manufacture date yet
}

void SettingsWindow::clear_hardware_texts() {
    device_box_->setTitle(QStringLiteral("No Spirometer attached"));
    for (QLineEdit* box : {serial_box_, model_box_, firmware_box_, date_box_, bytes_box_, oem_box_}) box->clear();
}

void SettingsWindow::show_grid_colour() {
    const std::int32_t index = context_.workstation.settings.grid_colour;
    colours_->setCurrentIndex(index >= 0 && index < colours_->count() ? index : -1);
}

void SettingsWindow::browse(QLineEdit* edit) {
    const std::string start = edit->text().toStdString();
    if (const auto chosen = pick_folder(this, hooks_, start)) edit->setText(QString::fromStdString(*chosen));
}

void SettingsWindow::backup_into(const std::string& folder) {
    const sett& s = context_.workstation.settings;
    BackupSources sources;
    sources.tests_folder = platform::cp1252_to_utf8(s.tests_folder);
    sources.reports_folder = platform::cp1252_to_utf8(s.reports_folder);
    sources.calibrations_folder = platform::cp1252_to_utf8(s.calibrations_folder);
    sources.data_folder = context_.workstation.core.data_folder;
    const BackupResult result =
        backup_database(std::filesystem::path(folder), sources, [this] { context_.time.process_events(); });
    if (result.failures.empty()) return;
    std::string text = "These files could not be copied:";
    for (const std::string& line : result.failures) text += "\n" + line;
    context_.messages.warning(text);
}

}  // namespace spiro::core
