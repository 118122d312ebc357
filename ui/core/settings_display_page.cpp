// The settings window's Practice and Display pages: the practice's and doctor's names, language, reference
// set, the ambient values with their arrows and conversions (followed from a climate device or weather
// station by the ambient timer), the display and report switches, the radio groups and the print grid
// colour.
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings_codes.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "ui/core/settings_controls.h"
#include "ui/core/settings_window.h"
#include "workstation/settings_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::core {

using namespace settings_controls;

namespace {

// The print grid colours in the order of `grid_colour`.
struct GridColour {
    const char* name;
    QRgb rgb;
};
// The index of an entry is the stored `grid_colour`; `QColor::fromRgb` ignores the alpha byte, so
// these values give opaque swatches.
constexpr GridColour kGridColours[20] = {
    {"Black", 0x000000},       {"Maroon", 0x800000},   {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},        {"Purple", 0x800080},   {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0xFF0000},      {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xA6CAF0}, {"Cream", 0xFFFBF0}, {"Medium Gray", 0xA0A0A4},
};

}  // namespace

// The two boxes hold the doctor's names and the contacts; the stretch keeps them at the top of the
// page.
QWidget* SettingsWindow::build_practice_page() {
    const UiTexts& t = context_.workstation.texts;
    auto* practice = new QWidget;
    auto* page = new QVBoxLayout(practice);
    doctor_first_name_ = named_edit(practice, "Edit31");
    doctor_last_name_ = named_edit(practice, "Edit32");
    phone_ = named_edit(practice, "JvEdit3");
    email_ = named_edit(practice, "JvEdit4");
    // Only the two name edits send their events to this window's `eventFilter`; phone and e-mail
    // do not.
    doctor_first_name_->installEventFilter(this);
    doctor_last_name_->installEventFilter(this);
    QFormLayout* doctor = titled_box(practice, page, "GroupBoxDoctor", shown(t.txt_doctor));
    doctor->addRow(shown(t.txt_first_name), doctor_first_name_);
    doctor->addRow(shown(t.txt_last_name), doctor_last_name_);
    QFormLayout* contacts = titled_box(practice, page, "GroupBoxContacts", shown(t.txt_contacts));
    contacts->addRow(shown(t.txt_phone), phone_);
    contacts->addRow(shown(t.txt_email), email_);
    page->addStretch(1);
    return practice;
}

QWidget* SettingsWindow::build_display_page() {
    const UiTexts& t = context_.workstation.texts;
    auto* display = new QWidget;
    auto* columns = new QHBoxLayout(display);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    doctor_ = named_edit(display, "Edit6");
    operator_ = named_edit(display, "Edit3");
    titled_box(display, left, "GroupBoxDisplayDoctor", QStringLiteral("Doctor"))->addRow(doctor_);
    titled_box(display, left, "GroupBoxOperator", shown(t.txt_operator))->addRow(operator_);
    language_ = new QComboBox(display);
    language_->setObjectName(QStringLiteral("ComboBox2"));
    // `activated` comes only from a user's choice, not from `setCurrentIndex`, so filling the box
    // never shows the restart warning or applies the language.
    connect(language_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        context_.messages.warning(context_.workstation.texts->txt_software_needs_restart);
        using workstation::ImmediateSetting;
        workstation::apply_immediate_setting(context_.workstation, ImmediateSetting::language, index);
    });
    titled_box(display, left, "GroupBoxLanguage", shown(t.txt_language))->addRow(language_);
    reference_ = new QComboBox(display);
    reference_->setObjectName(QStringLiteral("ComboBox1"));
    // The names are added in `kSelectableSetNames` order, so a row of the box is the same number
    // as the reference index.
    for (const std::string_view name : reference_names())
        reference_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    titled_box(display, left, "GroupBoxReference", shown(t.txt_reference))->addRow(reference_);

    QFormLayout* environmental =
        titled_box(display, left, "GroupBoxEnvironmental", shown(t.txt_environmental));
    // These arrays run in step: index 0 is pressure, 1 room temperature, 2 flow temperature, 3
    // humidity.
    const char* spin_names[] = {"JvSpinEdit1", "JvSpinEdit2", "JvSpinEdit3", "JvSpinEdit4"};
    const QString spin_captions[] = {shown(t.txt_pressure), shown(t.txt_room_temp), shown(t.txt_flow_temp),
                                     QStringLiteral("Humidity")};
    const QString spin_units[] = {shown(t.txt_mmhg), shown(t.txt_celcius), shown(t.txt_celcius),
                                  QStringLiteral("%")};
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        QLineEdit* spin = named_edit(display, spin_names[i]);
        spins_[static_cast<std::size_t>(i)] = spin;
        spin->installEventFilter(this);
        spin->setMaximumWidth(60);
        row->addWidget(spin);
        // `textChanged` also fires for `setText`, so `spin_edited_` marks any change; `textEdited`
        // fires only for a person's edit, so `typed_` marks typing alone.
        connect(spin, &QLineEdit::textChanged, this,
                [this, i] { spin_edited_[static_cast<std::size_t>(i)] = true; });
        connect(spin, &QLineEdit::textEdited, this,
                [this, i] { typed_[static_cast<std::size_t>(i)] = true; });
        // Only pressure and the two temperatures get arrows and a conversion label; humidity has
        // neither, so `conversions_` has three entries.
        if (i < 3) {
            for (const int step : {1, -1}) {
                auto* arrow = new QToolButton(display);
                // An arrow's name is its edit's name plus Up or Down, for example "JvSpinEdit2Up".
                arrow->setObjectName(QString::fromLatin1(spin_names[i]) + (step > 0 ? "Up" : "Down"));
                arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
                connect(arrow, &QToolButton::clicked, this, [this, i, step] { spin_changed(i, step); });
                row->addWidget(arrow);
            }
        }
        auto* unit = new QLabel(spin_units[i], display);
        unit->setObjectName(QStringLiteral("Unit%1").arg(i + 1));
        row->addWidget(unit);
        if (i < 3) {
            conversions_[static_cast<std::size_t>(i)] = new QLabel(display);
            conversions_[static_cast<std::size_t>(i)]->setObjectName(
                QStringLiteral("Conversion%1").arg(i + 1));
            row->addWidget(conversions_[static_cast<std::size_t>(i)]);
        }
        row->addStretch(1);
        environmental->addRow(spin_captions[i], row);
    }
    // The box starts ticked and hidden; `ambient_tick` shows it only while a climate reading is
    // available.
    read_weather_ = new QCheckBox(QStringLiteral("Read Weather Station"), display);
    read_weather_->setObjectName(QStringLiteral("CheckBox16"));
    read_weather_->setChecked(true);
    read_weather_->setVisible(false);
    environmental->addRow(read_weather_);

    colours_ = new QComboBox(display);
    colours_->setObjectName(QStringLiteral("ColorBox1"));
    for (const GridColour& c : kGridColours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        colours_->addItem(QIcon(swatch), QString::fromLatin1(c.name));
    }
    titled_box(display, left, "GroupBoxGridColour", shown(t.txt_print_grid_color))->addRow(colours_);

    // The check boxes in their boxes, as the page groups them.
    const auto add_checks = [this, display](QFormLayout* box, std::initializer_list<CheckControl> checks) {
        for (const CheckControl& c : checks) {
            QCheckBox* check = check_box(display, c);
            checks_.push_back({check, c.field});
            box->addRow(check);
            // Fit to screen and Invert Color need a restart: released over them, the settings are stored.
            if (c.field == &SettingsForm::fit_to_screen || c.field == &SettingsForm::invert_colour)
                check->installEventFilter(this);
        }
    };
    QFormLayout* on_screen = titled_box(display, right, "GroupBoxOnScreen", shown(t.txt_display_on_screen));
    add_checks(on_screen,
               {
                   {"CheckBox2", shown(t.txt_show_vt), &SettingsForm::show_vt},
                   {"CheckBox3", shown(t.txt_fit_to_screen), &SettingsForm::fit_to_screen},
                   {"CheckBox5", shown(t.txt_invert_color), &SettingsForm::invert_colour},
                   {"CheckBox8", shown(t.txt_remember_positions), &SettingsForm::remember_positions},
               });
    // A button's id is its item's index, so On is 0 and Off is 1, Metric 0 and Imperial 1, PCP 0
    // and Normal 1; these ids go to `apply_immediate_setting`.
    interpretation_ = radio_group(display, on_screen, "RadioGroup3", shown(t.txt_interpretation),
                                  {shown(t.txt_on), shown(t.txt_off)});
    under18_ = radio_group(display, on_screen, "RadioGroup4", shown(t.txt_interpretation_under_18),
                           {shown(t.txt_on), shown(t.txt_off)});
    unit_type_ = radio_group(display, on_screen, "RadioGroup2", shown(t.txt_unit_type),
                             {shown(t.txt_metric), shown(t.txt_imperial)});
    add_checks(titled_box(display, right, "GroupBoxPrint", shown(t.txt_print)),
               {
                   {"CheckBox4", shown(t.txt_2nd_page), &SettingsForm::second_page},
                   {"CheckBox9", shown(t.txt_monochrome), &SettingsForm::monochrome},
                   {"CheckBox10", shown(t.txt_grayscale), &SettingsForm::grayscale},
                   {"CheckBox12", shown(t.txt_report_id), &SettingsForm::report_id},
                   {"CheckBox13", shown(t.txt_auto_metafile), &SettingsForm::auto_metafile},
                   {"CheckBox6", QStringLiteral("Show 3 Best"), &SettingsForm::show_three_best},
               });
    QFormLayout* quality = titled_box(display, right, "GroupBoxQuality", shown(t.txt_quality_control));
    add_checks(quality, {{"CheckBox15", shown(t.txt_display), &SettingsForm::show_qc}});
    spiro_mode_ = radio_group(display, quality, "RadioGroup5", shown(t.txt_spirometer_mode),
                              {shown(t.txt_pcp), shown(t.txt_normal)});
    add_checks(titled_box(display, left, "GroupBoxIncentive", shown(t.txt_incentive)),
               {
                   {"CheckBox7", shown(t.txt_candles), &SettingsForm::candles},
                   {"CheckBox18", QStringLiteral("3D Tilt"), &SettingsForm::tilt_3d},
               });
    left->addStretch(1);
    right->addStretch(1);

    // The radio groups act at once.
    using workstation::ImmediateSetting;
    const auto acts_at_once = [this](QButtonGroup* group, ImmediateSetting setting) {
        // `idClicked` fires only when a person clicks a button, and its id is applied at once.
        connect(group, &QButtonGroup::idClicked, this, [this, setting](int id) {
            workstation::apply_immediate_setting(context_.workstation, setting, id);
        });
    };
    acts_at_once(unit_type_, ImmediateSetting::unit_type);
    acts_at_once(spiro_mode_, ImmediateSetting::spirometer_mode);
    acts_at_once(interpretation_, ImmediateSetting::interpretation);
    acts_at_once(under18_, ImmediateSetting::interpretation_under18);
    return display;
}

// Parses the edit's text; if it is not a whole number, an error names the text and nothing is
// applied. Otherwise, "760" with step −1 becomes 759: the box shows 759, pressure 759 is applied
// and its conversion label refreshed. With step 0 the text stays as typed and its value is
// applied.
void SettingsWindow::spin_changed(int index, int step) {
    QLineEdit* spin = spins_[static_cast<std::size_t>(index)];
    const auto value = integer_of_text(stored(spin->text()));
    if (!value) {
        context_.messages.error(not_an_integer_message(stored(spin->text())));
        return;
    }
    const std::int32_t v = *value + step;
    if (step != 0) spin->setText(QString::number(v));
    typed_[static_cast<std::size_t>(index)] = false;  // the settings hold it now
    using workstation::ImmediateSetting;
    workstation::Workstation& ws = context_.workstation;
    // Index 3 is humidity, which has no conversion label, so only the setting is applied.
    if (index == 0) {
        workstation::apply_immediate_setting(ws, ImmediateSetting::pressure, v);
        conversions_[0]->setText(shown(pressure_label(v, true)));
    } else if (index == 1) {
        workstation::apply_immediate_setting(ws, ImmediateSetting::room_temp, v);
        conversions_[1]->setText(shown(temperature_label(v)));
    } else if (index == 2) {
        workstation::apply_immediate_setting(ws, ImmediateSetting::flow_temp, v);
        conversions_[2]->setText(shown(temperature_label(v)));
    } else {
        workstation::apply_immediate_setting(ws, ImmediateSetting::humidity, v);
    }
}

// A value the settings now hold replaces the box's text, unless a person typed in it and the
// reading is not followed.
void SettingsWindow::show_ambient_value(std::size_t index, std::int32_t value, bool following) {
    // Unticked, what a person typed stays until the settings hold it: a key not yet released, a text that
    // is no whole number (its message was shown) or one put in without a key.
    if (typed_[index] && !following) return;
    QLineEdit* spin = spins_[index];
    // A text set again, even the same, would move the cursor of a person editing the box.
    if (integer_of_text(stored(spin->text())) != value) spin->setText(QString::number(value));
    typed_[index] = false;
}

// Follows pressure, room temperature and humidity from the climate reading; flow temperature (spin
// 2) is never followed. With a followed reading the three edits turn blue and take the stored
// values even over typed text. With any other reading except none they stay black and keep typed
// text. With none the weather box hides and they stay black.
void SettingsWindow::ambient_tick() {
    const workstation::Workstation& ws = context_.workstation;
    using workstation::AmbientReading;
    const AmbientReading reading =
        workstation::follow_climate_reading(context_.workstation, read_weather_->isChecked());
    const std::array<QLineEdit*, 3> followed{spins_[0], spins_[1], spins_[3]};
    QString colour = QStringLiteral("color: black");
    if (reading != AmbientReading::none) {
        read_weather_->setVisible(true);
        const sett& s = ws.settings;
        const bool following = reading == AmbientReading::followed;
        if (following) colour = QStringLiteral("color: blue");
        show_ambient_value(0, s.pressure, following);
        show_ambient_value(1, s.room_temp, following);
        show_ambient_value(3, s.humidity, following);
        conversions_[0]->setText(shown(pressure_label(s.pressure, true)));
        conversions_[1]->setText(shown(temperature_label(s.room_temp)));
    } else {
        read_weather_->setVisible(false);
    }
    // A style sheet set again is parsed and applied again even when it is the same.
    for (QLineEdit* e : followed) {
        if (e->styleSheet() != colour) e->setStyleSheet(colour);
    }
    // The charge-current text is written only while the window is visible.
    if (isVisible()) charge_current_->setText(shown(ws.device->climate.charge_current_text));
}

void SettingsWindow::show_grid_colour() {
    const std::int32_t index = context_.workstation.settings->grid_colour;
    // A stored index outside the box's range gives −1, which clears the selection instead of
    // showing a wrong colour.
    colours_->setCurrentIndex(index >= 0 && index < colours_->count() ? index : -1);
}

}  // namespace spiro::core
