/*
 * Builds the ten-page diagnostics window and the Comms page, and handles showing it, the
 * once-a-second sample counter and the device buttons. The constructor builds the pages in tab
 * order and hides tabs one to eight, and each show reveals them again and refreshes the Other page
 * from the workstation state. The device buttons act through the commands given to attach_devices
 * and do nothing while none are attached. add_line and show_sample_rate feed the Comms memo and
 * the rate label.
 */
#include "ui/calibration/diagnostics_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "ui/calibration/diagnostics_controls.h"
#include "workstation/diagnostics_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

using namespace diagnostics_controls;

namespace {

// Size at construction; each show enlarges the window to the shown size.
constexpr int kDesignWidth = 1095;
constexpr int kDesignHeight = 503;
constexpr int kShownWidth = 1900;
constexpr int kShownHeight = 800;
// Pages two to nine are hidden in the design and shown by the first show.
constexpr int kFirstHiddenPage = 1;
// Tab indices one to eight are hidden, which covers Advertising through Fit. Comms (0) and Motion
// (9) stay visible.
constexpr int kLastHiddenPage = 8;

}  // namespace

// The timer needs dispatcher_, which is declared before sample_timer_ and so is constructed first.
DiagnosticsWindow::DiagnosticsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      context_(context),
      evaluator_(make_expression_evaluator()),
      sample_timer_(dispatcher_, "JvTimer1", kSampleTimerInterval, [this] { sample_timer_tick(); }) {
    setWindowTitle(QStringLiteral("Diagnostics"));
    resize(kDesignWidth, kDesignHeight);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    // The tabs are added in a fixed order, and the hide loop below works on their indices, so
    // inserting or moving a tab changes which ones start hidden.
    pages_->addTab(build_comms_page(), "Comms");
    pages_->addTab(build_advert_page(), "Advertising");
    pages_->addTab(build_other_page(), "Other");
    pages_->addTab(build_eeprom_page(), "EEPROM");
    pages_->addTab(new QWidget, "st");
    auto* sixth = new QWidget;
    auto* sixth_layout = new QVBoxLayout(sixth);
    // The Calibration page holds five empty labels, CalibrationLabel1 to CalibrationLabel5.
    for (int i = 1; i <= 5; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QString("CalibrationLabel%1").arg(i));
        sixth_layout->addWidget(label);
    }
    sixth_layout->addStretch();
    pages_->addTab(sixth, "Calibration");
    pages_->addTab(build_old_device_page(), "Old devices");
    pages_->addTab(build_workbench_page(), "Regression");
    pages_->addTab(build_fit_page(), "Fit");
    pages_->addTab(build_motion_page(), "Motion");
    for (int page = kFirstHiddenPage; page <= kLastHiddenPage; ++page) pages_->setTabVisible(page, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages_);
    // The timer runs for the whole run.
    sample_timer_.start();
}

DiagnosticsWindow::~DiagnosticsWindow() {
    // Stopping the timer here keeps its callback, which uses this window's labels, from running
    // once destruction has begun.
    sample_timer_.stop();
}

// The button is created without a parent; it is owned by whichever widget's layout it is added to.
// Clicks call the given member function on this window.
QPushButton* DiagnosticsWindow::button(const char* name, const QString& caption,
                                       void (DiagnosticsWindow::*slot)()) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    return b;
}

void DiagnosticsWindow::error_message(const std::string& text) {
    context_.messages.error(text);
}

// ---- Showing, memo, counters ----

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    // The flag is set on each show and never cleared in this file.
    diagnostics_shown_ = true;
    // Re-reveals tabs one to eight on every show, not just the first.
    for (int page = kFirstHiddenPage; page <= kLastHiddenPage; ++page) pages_->setTabVisible(page, true);
    resize(kShownWidth, kShownHeight);
    const workstation::Workstation& ws = context_.workstation;
    extrapolation_button_->setText(
        text_of(workstation::extrapolation_caption(ws.testing->extrapolation_mode)));
    // Both edits are reloaded from the settings on each show, so text typed but not saved with
    // Save Settings is lost when the window is shown again.
    decay_flow_edit_->setText(text_of(core::format_general(ws.settings->decay_cutoff_flow)));
    decay_time_edit_->setText(text_of(core::format_general(ws.settings->decay_cutoff_time)));
    QWidget::showEvent(event);
}

void DiagnosticsWindow::add_line(std::string_view line) {
    comms_memo_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void DiagnosticsWindow::show_sample_rate(std::string_view text) {
    sample_rate_label_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void DiagnosticsWindow::sample_timer_tick() {
    const workstation::SecondCount count = workstation::take_second_count(context_.workstation);
    // The "Samples:" label changes only when the count asks for it; the red count label is updated
    // on every tick.
    if (count.samples_label) samples_label_->setText(QString("Samples: %1").arg(count.samples));
    second_count_->setText(QString::number(count.samples));
}

// ---- Comms ----

QWidget* DiagnosticsWindow::build_comms_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    comms_memo_ = memo("Memo1");
    // Caps the memo at 1000 lines, so older device-line output scrolls away.
    comms_memo_->setMaximumBlockCount(kMemoLines);
    comms_memo_->setStyleSheet("QPlainTextEdit { background: black; color: #00ff00; }");
    layout->addWidget(comms_memo_, 3);

    auto* side = new QVBoxLayout;
    samples_label_ = new QLabel("Samples:");
    samples_label_->setObjectName("Label2");
    second_count_ = new QLabel("0");
    second_count_->setObjectName("SecondCountLabel");
    second_count_->setStyleSheet("color: red;");
    sample_rate_label_ = new QLabel;
    sample_rate_label_->setObjectName("Label3");
    // Each reading replaces the "Temp" caption with the temperature.
    temp_button_ = button("SpeedButton2", "Temp", &DiagnosticsWindow::temperature_clicked);
    side->addWidget(samples_label_);
    side->addWidget(second_count_);
    side->addWidget(sample_rate_label_);
    side->addWidget(temp_button_);
    side->addWidget(button("ReadClimateButton", "read climate", &DiagnosticsWindow::read_climate_clicked));
    // The order of the names fixes the index roles read_climate_clicked uses: 0 pressure, 1
    // temperature, 2 humidity.
    const char* climate_names[] = {"PressureLabel", "TemperatureLabel", "HumidityLabel"};
    for (int i = 0; i < 3; ++i) {
        climate_labels_[i] = new QLabel;
        climate_labels_[i]->setObjectName(climate_names[i]);
        side->addWidget(climate_labels_[i]);
    }
    side->addWidget(button("WriteClimateButton", "write climate", &DiagnosticsWindow::write_climate_clicked));
    // The memo window, whose Update replays the loaded consultation; nothing else opens it.
    auto* memo_window = new QPushButton("Memo window");
    memo_window->setObjectName("MemoWindowButton");
    memo_window->setToolTip("Opens the memo window, whose Update reads the loaded test or calibration again");
    // Nothing happens if the program has not set show_memo_window.
    connect(memo_window, &QPushButton::clicked, this, [this] {
        if (hooks_.show_memo_window) hooks_.show_memo_window();
    });
    side->addWidget(memo_window);
    auto* code_row = new QHBoxLayout;
    access_code_ = new QLineEdit;
    access_code_->setObjectName("AccessCodeEdit");
    access_code_->setEchoMode(QLineEdit::Password);
    // Return and the "..." button differ: only "..." also unlocks the decay and extrapolation
    // groups.
    connect(access_code_, &QLineEdit::returnPressed, this, [this] { access_code_entered(false); });
    auto* small = new QPushButton("...");
    small->setObjectName("AccessCodeButton");
    small->setMaximumWidth(24);
    connect(small, &QPushButton::clicked, this, [this] { access_code_entered(true); });
    code_row->addWidget(access_code_);
    code_row->addWidget(small);
    side->addLayout(code_row);
    side->addStretch();
    layout->addLayout(side, 1);
    return page;
}

void DiagnosticsWindow::access_code_entered(bool small_button) {
    // Return moves focus off the code edit.
    if (!small_button) focusNextChild();
    // Compared whole and case-sensitively: a capital or a trailing blank is another code.
    const std::string typed = platform::utf8_to_cp1252(utf8_of(access_code_->text()));
    // A wrong code leaves the typed text in place and unlocks nothing.
    if (!workstation::diagnostics_code_matches(context_.workstation.core->service, typed)) return;
    advert_group_->show();
    advert_second_group_->show();
    if (small_button) {
        decay_group_->show();
        extrapolation_group_->show();
    }
    // The code is cleared only after a match.
    access_code_->clear();
}

void DiagnosticsWindow::temperature_clicked() {
    // Without attached device commands the button does nothing, and the caption keeps its last
    // value.
    if (commands_ == nullptr) return;
    const double celsius = workstation::read_device_temperature(context_.workstation, *commands_);
    temp_button_->setText(text_of(core::format_general(celsius)));
}

void DiagnosticsWindow::read_climate_clicked() {
    if (commands_ == nullptr) return;
    workstation::read_calibration_climate(context_.workstation, *commands_);
    const device::DeviceState& device = context_.workstation.device;
    // The labels show the climate values stored in the device state after the read, not values
    // returned by the call.
    climate_labels_[0]->setText(QString::number(device.cal_pressure));
    climate_labels_[1]->setText(QString::number(device.cal_temp));
    climate_labels_[2]->setText(QString::number(device.cal_humidity));
}

void DiagnosticsWindow::write_climate_clicked() {
    if (commands_ == nullptr) return;
    workstation::write_calibration_climate(context_.workstation, *commands_, context_.messages);
}

}  // namespace spiro::calibration
