/*
 * Runs the settings window, a parentless dialog whose tabs are built once in the constructor and
 * whose controls mirror the SettingsForm kept in form_. Each show reloads the settings, turns them
 * into form_ and fills the controls; closing, or a change that needs a restart, reads the controls
 * back into a form and stores and saves it, and a close whose save was not written in place leaves
 * the window open. A 500 ms timer runs ambient_tick from construction on. eventFilter handles
 * Enter in the name edits, key releases in the spin edits, releases on two checkboxes and presses
 * on the hardware identity fields.
 */
#include "ui/core/settings_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/hardware_generation.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "ui/core/settings_controls.h"
#include "ui/platform/window_front.h"
#include "workstation/patient_recall.h"
#include "workstation/settings_loading.h"
#include "workstation/settings_window_actions.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"

namespace spiro::core {

using namespace settings_controls;

namespace {

// Checks the button of `index` in `group`; none for a negative index.
void select(QButtonGroup* group, int index) {
    // An exclusive group will not uncheck its last checked button, so exclusivity is lifted while
    // all are cleared and then restored.
    if (index < 0) {
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
    } else if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
    }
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
    // ambient_tick runs every 500 ms.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] { ambient_tick(); });
    timer_.start();  // for the whole run, also while the window is hidden
    // Creating this window opens a gate: device negotiation may run.
    workstation::settings_window_created(context_.workstation);
}

// Tabs are added in display order; the Hardware and Calibration widgets are kept so the tab-change
// handler can recognise them.
void SettingsWindow::build_pages() {
    const UiTexts& t = context_.workstation.texts;
    auto* outer = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(pages_);
    pages_->addTab(build_practice_page(), shown(t.txt_practice));
    pages_->addTab(build_display_page(), shown(t.txt_display));
    pages_->addTab(build_adjust_page(), shown(t.txt_adjust_pct));
    QWidget* hardware = build_hardware_page();
    pages_->addTab(hardware, shown(t.txt_hardware));
    QWidget* calibration = build_calibration_page();
    pages_->addTab(calibration, shown(t.txt_calibration));
    // Only entering these two tabs refreshes them: Hardware re-reads the device identity and
    // Calibration shows the coefficients.
    connect(pages_, &QTabWidget::currentChanged, this, [this, hardware, calibration](int index) {
        if (pages_->widget(index) == hardware) update_display();
        if (pages_->widget(index) == calibration) show_calibration_coefficients();
    });
    pages_->addTab(build_folders_page(), shown(t.txt_folders));
}

// Collects the device and command-line facts that loading and storing take alongside the record;
// it is built fresh on each call, so it matches the device at that moment.
SettingsEnvironment SettingsWindow::environment() const {
    const workstation::Workstation& ws = context_.workstation;
    SettingsEnvironment env;
    env.hardware_version = ws.device->link.hardware_version;
    env.temperature_c = ws.device->memory.temperature_c;
    env.device_present = ws.device->link.device_present;
    env.device_name_text = ws.device->link.device_name_text;
    env.command_line_mode = ws.core->command_line.command_line_mode;
    return env;
}

// Opens the window from the settings button. In no-device mode, for a generation-5 device or with
// no device present, the candle window is closed first and the language list is rebuilt from
// translated texts. The work mode then decides: testing with a test already done refuses with a
// warning, calibration warns and still opens, and recall or calibration check shows the
// coefficients first.
void SettingsWindow::settings_button() {
    workstation::Workstation& ws = context_.workstation;
    const device::DeviceLinkState& link = ws.device->link;
    if (link.no_device_mode == 1 || link.hardware_version == core::kVer5Generation ||
        link.device_present == 0) {
        if (hooks_.close_candle_window) hooks_.close_candle_window();
        language_->clear();
        language_->addItem(shown(ws.texts->txt_english));
        language_->addItem(shown(ws.texts->txt_languagefile));
        // A stored language past the list selects nothing (index -1).
        language_->setCurrentIndex(ws.settings->language < kLanguageItems ? ws.settings->language : -1);
    }
    const QString caption = shown(ws.texts->txt_settings + ws.settings->site_tag);
    switch (ws.core->store.work_mode) {
        case core::WorkMode::testing:
            // Any test already run in this session keeps the window closed.
            if (ws.session->test_count > 0) {
                context_.messages.warning(ws.texts->txt_unable_change_settings_test);
                return;
            }
            if (hooks_.load_company_filter) hooks_.load_company_filter();
            break;
        case core::WorkMode::full_calibration:
        case core::WorkMode::quick_calibration:
            context_.messages.warning(ws.texts->txt_changing_settings_while_calibrating);
            break;
        case core::WorkMode::recall:
        case core::WorkMode::calibration_check:
            show_calibration_coefficients();
            break;
        // Any other work mode returns without showing the window.
        default:
            return;
    }
    // In front of the window in front, also of a patient window that stays on top.
    platform::show_in_front(*this);
    // The caption, built before the switch, is applied once the window is in front.
    setWindowTitle(caption);
}

// Every show, including a show after a hide, reloads and refills, so edits that were never stored
// are replaced.
void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    show_settings();
}

void SettingsWindow::show_settings() {
    workstation::Workstation& ws = context_.workstation;
    // A load error is reported, but the controls are still filled.
    if (const auto error = workstation::load_settings(ws, environment())) context_.messages.error(*error);
    fill_controls();
}

void SettingsWindow::fill_controls() {
    workstation::Workstation& ws = context_.workstation;
    const sett& s = ws.settings;
    // fill_settings_form turns the record into the texts and indices of form_; the controls below
    // copy form_, except the conversion labels and dates, which are read from the record.
    fill_settings_form(form_, s, workstation::companions_of(ws), reference_names());
    if (hooks_.fill_extrapolation_box) hooks_.fill_extrapolation_box();
    doctor_first_name_->setText(shown(form_.doctor_first_name));
    doctor_last_name_->setText(shown(form_.doctor_last_name));
    phone_->setText(shown(form_.phone));
    email_->setText(shown(form_.email));
    doctor_->setText(shown(form_.doctor));
    operator_->setText(shown(form_.operator_name));
    reference_->setCurrentIndex(form_.reference_index);
    const std::string* spin_texts[] = {&form_.pressure, &form_.room_temp, &form_.flow_temp, &form_.humidity};
    for (std::size_t i = 0; i < spins_.size(); ++i) spins_[i]->setText(shown(*spin_texts[i]));
    typed_ = {};
    conversions_[0]->setText(shown(pressure_label(s.pressure, false)));
    conversions_[1]->setText(shown(temperature_label(s.room_temp)));
    conversions_[2]->setText(shown(temperature_label(s.flow_temp)));
    // Without decay edits nothing is shown for the cut-offs, and form_from_controls leaves both
    // empty.
    if (decay_edits_ != nullptr)
        decay_edits_->set_decay_cutoff_texts(*form_.decay_cutoff_flow, *form_.decay_cutoff_time);
    // Each Check pairs a box with a bool member pointer into SettingsForm, so one loop fills every
    // box.
    for (const Check& c : checks_) c.box->setChecked(form_.*c.field);
    select(interpretation_, form_.interpretation_index);
    select(under18_, form_.interpretation_under18_index);
    select(unit_type_, form_.unit_type_index);
    select(spiro_mode_, form_.spiro_mode_index);
    select(charge_rate_, form_.charge_rate_index);
    colours_->setCurrentIndex(form_.grid_colour_index);
    // The calibration dates in the record are translated before the two labels show them.
    workstation::translate_calibration_dates(ws);
    calibrated_->setText(shown(s.calibrated_date));
    checked_->setText(shown(s.checked_date));
    for (std::size_t i = 0; i < adjust_.size(); ++i) adjust_[i]->setText(shown(form_.adjust[i]));
    tests_folder_->setText(shown(form_.tests_folder));
    calibrations_folder_->setText(shown(form_.calibrations_folder));
    reports_folder_->setText(shown(form_.reports_folder));
    // The list always ends up with the two literal items, replacing the translated items
    // settings_button may have put there.
    language_->clear();
    language_->addItem(QStringLiteral("English"));
    language_->addItem(QStringLiteral("languagefile"));
    language_->setCurrentIndex(form_.language_index);
    // The identity box is refreshed last, whichever tab is open.
    update_display();
}

// Starts from a copy of form_, so fields with no control keep their filled values. A radio group
// with nothing checked gives checkedId -1, and an empty combo gives index -1.
SettingsForm SettingsWindow::form_from_controls() const {
    SettingsForm f = form_;
    f.doctor_first_name = stored(doctor_first_name_->text());
    f.doctor_last_name = stored(doctor_last_name_->text());
    f.phone = stored(phone_->text());
    f.email = stored(email_->text());
    f.doctor = stored(doctor_->text());
    f.operator_name = stored(operator_->text());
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
    // The adjust texts are the only ones trimmed before they are stored.
    for (std::size_t i = 0; i < adjust_.size(); ++i) f.adjust[i] = stored(adjust_[i]->text().trimmed());
    f.tests_folder = stored(tests_folder_->text());
    f.calibrations_folder = stored(calibrations_folder_->text());
    f.reports_folder = stored(reports_folder_->text());
    // Reset first, so with no decay edits the fields stay empty rather than keeping values from
    // form_.
    f.decay_cutoff_flow.reset();
    f.decay_cutoff_time.reset();
    if (decay_edits_ != nullptr) {
        f.decay_cutoff_flow = decay_edits_->decay_cutoff_flow_text();
        f.decay_cutoff_time = decay_edits_->decay_cutoff_time_text();
    }
    return f;
}

// Stores the form read from the controls and saves it with the given scope, then returns
// saved.in_place, which callers treat as success. The tests folder is read before and after, so
// its hook fires only on a real change.
bool SettingsWindow::store_and_save(StoreScope scope) {
    const std::filesystem::path tests_before =
        workstation::database_folder(context_.workstation).tests_folder;
    const SettingsSaveResult saved = workstation::store_settings_form(
        context_.workstation, form_from_controls(), reference_names(), environment(), scope);
    // The new folder is taken at once, also when the file could not be written.
    if (workstation::database_folder(context_.workstation).tests_folder != tests_before &&
        hooks_.tests_folder_changed)
        hooks_.tests_folder_changed();
    if (saved.error) {
        // A file written whose folder could not be flushed is saved: its text says so, as a warning.
        if (saved.in_place)
            context_.messages.warning(*saved.error);
        else
            context_.messages.error(*saved.error);
    }
    return saved.in_place;
}

// Every close saves with the default scope; anything not written in place cancels the close.
void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (!store_and_save()) {
        event->ignore();  // the window stays open with the bad entry or the file not written
        return;
    }
    QWidget::closeEvent(event);
}

// Warns first, then stores and saves with the for_restart scope.
void SettingsWindow::restart_warning() {
    context_.messages.warning(context_.workstation.texts->txt_software_needs_restart);
    store_and_save(StoreScope::for_restart);
}

// Consumes only Enter or Return in the two name edits; every other event goes on to
// QWidget::eventFilter after it has been looked at.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == doctor_first_name_ || watched == doctor_last_name_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is eaten here, so the edit never sees it; focus just moves on.
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        // spin_changed(i, 0) runs on the first key release after spin_edited_ flags an edit, and
        // the flag is cleared, so one edit gives one call.
        for (std::size_t i = 0; i < spins_.size(); ++i) {
            if (watched != spins_[i] || !spin_edited_[i]) continue;
            spin_edited_[i] = false;
            spin_changed(static_cast<int>(i), 0);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only the fit_to_screen and invert_colour boxes warn and save on release.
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
        // Built on each press; findChild finds by object name the labels the hardware page made. A
        // watched field not listed, such as the model or firmware box, adds no click.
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

// gesture_ counts the clicks; the factory window hook runs, if one is set, only when click returns
// true for this target.
void SettingsWindow::gesture(GestureTarget target) {
    if (gesture_.click(target) && hooks_.show_factory_window) hooks_.show_factory_window();
}

}  // namespace spiro::core
