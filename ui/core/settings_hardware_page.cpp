// The settings window's Adjust% and Hardware pages: the percentages the predicted values are adjusted by,
// the attached spirometer's identity (whose labels and boxes take the factory window's click gesture) and
// the charge rate.
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/serial_display.h"
#include "ui/core/settings_controls.h"
#include "ui/core/settings_window.h"
#include "workstation/settings_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::core {

using namespace settings_controls;

namespace {

// A label whose presses `filter` sees (the factory window's click gesture).
QLabel* clickable_label(QWidget* parent, const QString& text, const char* name, QObject* filter) {
    // Installing `filter` on the label sends its events to that object's eventFilter, which finds
    // the label again by this object name.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->installEventFilter(filter);
    return label;
}

}  // namespace

// Builds the Adjust% tab: kAdjustEdits rows, each an edit followed by a "%" label, in one titled
// box. The edits go into adjust_ by index, the same index fill_controls and form_from_controls use
// to fill and read them.
QWidget* SettingsWindow::build_adjust_page() {
    const UiTexts& t = context_.workstation.texts;
    auto* adjust = new QWidget;
    auto* page = new QVBoxLayout(adjust);
    QFormLayout* al = titled_box(adjust, page, "GroupBoxAdjust", shown(t.txt_predicted_adjust_percentage));
    // Entries line up with the edit indices; a null entry gets the literal Fev1/Fev6 label in the
    // loop below.
    const std::string* labels[kAdjustEdits] = {
        &t.txt_fvc,        &t.txt_fev0_5,   &t.txt_fev1,  &t.txt_fev3,  &t.txt_fev6,
        &t.txt_fev1_pct,   &t.txt_fev3_pct, &t.txt_fef25, &t.txt_fef50, &t.txt_fef75,
        &t.txt_fef25_75_2, &t.txt_pefr,     &t.txt_pifr,  &t.txt_fif50, &t.txt_fivc,
        &t.txt_fef75_85_2, nullptr};
    for (int i = 0; i < kAdjustEdits; ++i) {
        // The name counts up from Edit7: i = 0 gives Edit7, i = 3 gives Edit10.
        auto* e = named_edit(adjust, QStringLiteral("Edit%1").arg(i + 7).toLatin1().constData());
        // Only the first edit, the FVC one, is held to three characters.
        if (i == 0) e->setMaxLength(3);
        adjust_[static_cast<std::size_t>(i)] = e;
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("%"), adjust));
        al->addRow(labels[i] != nullptr ? shown(*labels[i]) : QStringLiteral("Fev1/Fev6"), row);
    }
    page->addStretch(1);
    return adjust;
}

// Builds the Hardware tab: a box of read-only identity fields that update_display fills and
// clear_hardware_texts empties, and a box with the charge-rate radio group and a charge label.
QWidget* SettingsWindow::build_hardware_page() {
    const UiTexts& t = context_.workstation.texts;
    auto* hardware = new QWidget;
    hardware->setObjectName(QStringLiteral("TabSheet5"));
    auto* hl = new QVBoxLayout(hardware);
    device_box_ = new QGroupBox(QStringLiteral("No Spirometer attached"), hardware);
    auto* dg = new QGridLayout(device_box_);
    // Each field is read-only and filtered by this window, so presses on it reach eventFilter,
    // where some of them count toward the factory window's click gesture.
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
    // The OEM serial shows in blue, beside the serial bytes in row 4.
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
    // This label has no event filter, so presses on it never reach the gesture.
    dg->addWidget(new QLabel(QStringLiteral("Serial Bytes"), device_box_), 4, 0);
    dg->addWidget(bytes_box_, 4, 1);
    dg->addWidget(oem_box_, 4, 2);
    hl->addWidget(device_box_);
    auto* hardware_settings = new QGroupBox(QStringLiteral("Hardware Settings"), hardware);
    auto* hsl = new QFormLayout(hardware_settings);
    charge_rate_ = radio_group(hardware_settings, hsl, "RadioGroup1", QStringLiteral("Charge Rate (Radio)"),
                               {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")});
    // Only created and named here; nothing in this method sets its text.
    charge_current_ = new QLabel(hardware_settings);
    charge_current_->setObjectName(QStringLiteral("Label62"));
    hsl->addRow(QStringLiteral("Charge Rate"), charge_current_);
    hl->addWidget(hardware_settings);
    // The charge rate acts at once.
    connect(charge_rate_, &QButtonGroup::idClicked, this, [this](int id) {
        // The clicked id is applied as an immediate setting; it also goes to the device only when
        // one is present (device_present == 1) and a set_power hook is set.
        workstation::Workstation& ws = context_.workstation;
        workstation::apply_immediate_setting(ws, workstation::ImmediateSetting::charge_rate, id);
        if (ws.device->link.device_present == 1 && hooks_.set_power) hooks_.set_power(id);
    });
    return hardware;
}

// Refreshes the identity box from the device state; it runs when the Hardware tab is entered and
// at the end of fill_controls.
void SettingsWindow::update_display() {
    const workstation::Workstation& ws = context_.workstation;
    // The identity read from a spirometer that has gone is not shown as if it were attached.
    if (ws.device->link.device_present != 1) {
        // Any device_present value other than 1 empties every field and resets the title.
        clear_hardware_texts();
        return;
    }
    const device::DeviceSerial& serial = ws.device->memory.serial;
    // A present device that reports no name still gets the fallback title.
    device_box_->setTitle(ws.device->link.device_present == 1 && !ws.device->link.device_name_text.empty()
                              ? shown(ws.device->link.device_name_text)
                              : QStringLiteral("No Spirometer attached"));
    // Both the byte text and the OEM text below come from the same raw serial bytes; the serial
    // number itself is shown grouped by serial_groups.
    serial_box_->setText(shown(device::serial_groups(serial.device_serial_hex)));
    model_box_->setText(shown(ws.device->link.device_model_code));
    firmware_box_->setText(shown(ws.device->link.device_firmware_text));
    bytes_box_->setText(shown(device::serial_bytes_text(serial.device_serial_bytes)));
    oem_box_->setText(shown(device::oem_serial_text(serial.device_serial_bytes)));
    date_box_->clear();  // no routine supplies the manufacture date yet
}

// Puts the identity box back to its no-device state: the fallback title and all six fields empty.
void SettingsWindow::clear_hardware_texts() {
    device_box_->setTitle(QStringLiteral("No Spirometer attached"));
    for (QLineEdit* box : {serial_box_, model_box_, firmware_box_, date_box_, bytes_box_, oem_box_})
        box->clear();
}

}  // namespace spiro::core
