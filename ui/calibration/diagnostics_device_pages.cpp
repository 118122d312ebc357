// The diagnostics window's device pages: the radio base's EEPROM image and the device calibration sets, the
// calibration of devices before hardware version 4, and the motion-channel dump with the LED command. Every
// device button does nothing until the device side is attached.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "device/device_state.h"
#include "ui/calibration/diagnostics_controls.h"
#include "ui/calibration/diagnostics_window.h"
#include "workstation/diagnostics_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

using namespace diagnostics_controls;

namespace {

// The EEPROM page is a 16 × 16 grid, giving 256 cells of the radio base image.
constexpr int kEepromSide = 16;

}  // namespace

QWidget* DiagnosticsWindow::build_eeprom_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // Columns are narrowed to 36 px so all 16 fit beside the side buttons.
    eeprom_grid_ = grid("EepromGrid", kEepromSide, kEepromSide);
    eeprom_grid_->horizontalHeader()->setDefaultSectionSize(36);
    // Stretch 3 for the grid against 1 for the side column.
    layout->addWidget(eeprom_grid_, 3);
    auto* side = new QVBoxLayout;
    auto* numbers = new QPushButton;
    numbers->setObjectName("CellNumbersButton");
    // Numbers the cells as c × 16 + r, down each column. show_radio_base_image fills cells as r ×
    // 16 + c, across each row. For example, row 1, column 0 reads 1 here but holds image[16]
    // there.
    connect(numbers, &QPushButton::clicked, this, [this] {
        for (int c = 0; c < kEepromSide; ++c) {
            for (int r = 0; r < kEepromSide; ++r)
                set_cell(eeprom_grid_, r, c, QString::number(c * kEepromSide + r));
        }
    });
    side->addWidget(numbers);
    auto* read = new QPushButton("READ EEPROM");
    read->setObjectName("ReadEepromButton");
    connect(read, &QPushButton::clicked, this, [this] {
        // Each device action returns without a message while no device commands are attached.
        if (commands_ == nullptr) return;
        // The read fills the device memory image first, and the grid is then redrawn from it.
        commands_->rf_read_entire_eeprom();
        show_radio_base_image();
    });
    side->addWidget(read);
    side->addWidget(
        button("DisplayBufferButton", "Display buffer only", &DiagnosticsWindow::show_radio_base_image));
    auto* write = new QPushButton("WRITE EEPROM");
    write->setObjectName("WriteEepromButton");
    connect(write, &QPushButton::clicked, this, [this] {
        if (commands_ == nullptr) return;
        workstation::write_radio_base_test_pattern(context_.workstation, *commands_, context_.messages);
    });
    side->addWidget(write);
    const device::DeviceState& device = context_.workstation.device;
    // Builds a button that runs action on the workstation and commands, then lists the factory or
    // the normal coefficient pair in SetMemo as chosen by factory. The four set buttons differ
    // only in their action and that flag.
    const auto set_button = [&](const char* name, const char* caption, auto action, bool factory) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, action, factory, &device] {
            if (commands_ == nullptr) return;
            action(context_.workstation, *commands_);
            if (factory) {
                show_set(device.factory_ecoef, device.factory_icoef);
            } else {
                show_set(device.normal_ecoef, device.normal_icoef);
            }
        });
        side->addWidget(b);
    };
    // The write lambdas capture messages by reference, so the context must outlive the window.
    platform::Messages& messages = context_.messages;
    set_button(
        "WriteFactoryButton", "Write Factory",
        [&messages](workstation::Workstation& ws, device::DeviceCommands& c) {
            workstation::write_radio_base_factory_default(ws, c, messages);
        },
        true);
    // The read actions are passed as plain function pointers, since they need no messages.
    set_button("ReadFactoryButton", "Read Factory from table not device",
               &workstation::read_radio_base_factory, true);
    set_button(
        "WriteNormalButton", "Write normal",
        [&messages](workstation::Workstation& ws, device::DeviceCommands& c) {
            workstation::write_radio_base_normal_default(ws, c, messages);
        },
        false);
    set_button("ReadNormalButton", "Read normal from table", &workstation::read_radio_base_normal, false);
    auto* version = new QPushButton;
    version->setObjectName("HardwareVersionButton");
    // The button has no caption until clicked. Each click sets its caption to the current hardware
    // version.
    connect(version, &QPushButton::clicked, this, [this, version] {
        version->setText(QString::number(context_.workstation.device->link.hardware_version));
    });
    side->addWidget(version);
    set_memo_ = memo("SetMemo");
    side->addWidget(set_memo_);
    layout->addLayout(side, 1);
    return page;
}

// The old-device page: write, read-then-display, and display-only buttons beside a memo of the old
// calibration texts.
QWidget* DiagnosticsWindow::build_old_device_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* side = new QVBoxLayout;
    auto* write = new QPushButton("Write old calibration to <4 device");
    write->setObjectName("WriteOldButton");
    connect(write, &QPushButton::clicked, this, [this] {
        if (commands_ == nullptr) return;
        workstation::write_old_calibration(context_.workstation, *commands_, context_.messages);
    });
    auto* read = new QPushButton("Read old calibration from <4 device");
    read->setObjectName("ReadOldButton");
    connect(read, &QPushButton::clicked, this, [this] {
        if (commands_ == nullptr) return;
        workstation::read_old_calibration(context_.workstation, *commands_);
        show_old_calibration();
    });
    side->addWidget(write);
    side->addWidget(read);
    side->addWidget(button("DisplayOldButton", "Display Only", &DiagnosticsWindow::show_old_calibration));
    side->addStretch();
    layout->addLayout(side);
    old_memo_ = memo("OldMemo");
    layout->addWidget(old_memo_, 1);
    return page;
}

// Both motion buttons start without captions and are wired to motion_dump_clicked and led_clicked.
QWidget* DiagnosticsWindow::build_motion_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* side = new QVBoxLayout;
    side->addWidget(button("MotionDumpButton", "", &DiagnosticsWindow::motion_dump_clicked));
    side->addWidget(button("LedButton", "", &DiagnosticsWindow::led_clicked));
    side->addStretch();
    layout->addLayout(side);
    motion_memo_ = memo("MotionMemo");
    layout->addWidget(motion_memo_, 1);
    return page;
}

// ---- EEPROM and older devices ----

void DiagnosticsWindow::show_radio_base_image() {
    // Cell (r, c) shows image[r × 16 + c], so the image reads across each row.
    const device::RadioBaseImage& image = context_.workstation.device->memory.rf_read_image;
    for (int r = 0; r < kEepromSide; ++r) {
        for (int c = 0; c < kEepromSide; ++c) {
            set_cell(eeprom_grid_, r, c,
                     QString::number(image[static_cast<std::size_t>(r * kEepromSide + c)]));
        }
    }
}

void DiagnosticsWindow::show_set(const device::DeviceCoefficients& ecoef,
                                 const device::DeviceCoefficients& icoef) {
    // The memo is cleared first, so it lists only the set just chosen.
    set_memo_->clear();
    add_lines(set_memo_, workstation::stored_order_texts(ecoef, icoef));
}

void DiagnosticsWindow::show_old_calibration() {
    old_memo_->clear();
    add_lines(old_memo_, workstation::old_calibration_texts(context_.workstation));
}

// ---- Motion ----

void DiagnosticsWindow::motion_dump_clicked() {
    // The dump appends and never clears, so repeated clicks accumulate in the memo.
    add_lines(motion_memo_, workstation::motion_channel_lines(context_.workstation.session));
}

void DiagnosticsWindow::led_clicked() {
    if (commands_ == nullptr) return;
    // random_ is passed to send_random_led along with the workstation and commands.
    workstation::send_random_led(context_.workstation, *commands_, random_);
}

}  // namespace spiro::calibration
