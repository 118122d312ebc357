#include "ui/calibration/diagnostics_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"
#include "calibration/working_set.h"
#include "core/number_text.h"
#include "platform/cp1252.h"
#include "workstation/diagnostics_operations.h"

namespace spiro::calibration {

namespace {

constexpr int kDesignWidth = 1095;
constexpr int kDesignHeight = 503;
constexpr int kShownWidth = 1900;
constexpr int kShownHeight = 800;
constexpr int kPicturePanelWidth = 234;
constexpr int kPicturePanelHeight = 169;
constexpr int kEepromSide = 16;
// Pages two to nine are hidden in the design and shown by the first show.
constexpr int kFirstHiddenPage = 1;
constexpr int kLastHiddenPage = 8;

QString text_of(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString text_of_1252(const std::string& cp1252) {
    return QString::fromStdString(platform::cp1252_to_utf8(cp1252));
}

std::string utf8_of(const QString& text) {
    return text.toStdString();
}

QString general(long double value) {
    return text_of(core::format_general(static_cast<double>(value)));
}

QPlainTextEdit* memo(const char* name) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QTableWidget* grid(const char* name, int rows, int columns) {
    auto* table = new QTableWidget(rows, columns);
    table->setObjectName(name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultSectionSize(90);
    table->verticalHeader()->setDefaultSectionSize(20);
    return table;
}

void set_cell(QTableWidget* table, int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
}

QString cell_text(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

template <typename Matrix>
void show_matrix(QTableWidget* table, const Matrix& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            set_cell(table, static_cast<int>(r), static_cast<int>(c), general(rows[r][c]));
        }
    }
}

template <typename Vector>
void show_column(QTableWidget* table, const Vector& values) {
    for (std::size_t r = 0; r < values.size(); ++r)
        set_cell(table, static_cast<int>(r), 0, general(values[r]));
}

void add_lines(QPlainTextEdit* edit, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) edit->appendPlainText(text_of(line));
}

}  // namespace

DiagnosticsWindow::DiagnosticsWindow(core::WindowContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      context_(context),
      evaluator_(make_expression_evaluator()),
      sample_timer_(dispatcher_, "JvTimer1", kSampleTimerInterval, [this] { sample_timer_tick(); }) {
    setWindowTitle(QStringLiteral("Diagnostics"));
    resize(kDesignWidth, kDesignHeight);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    pages_->addTab(build_comms_page(), "Comms");
    pages_->addTab(build_advert_page(), "Advertising");
    pages_->addTab(build_other_page(), "Other");
    pages_->addTab(build_eeprom_page(), "EEPROM");
    pages_->addTab(new QWidget, "st");
    auto* sixth = new QWidget;
    auto* sixth_layout = new QVBoxLayout(sixth);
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
    sample_timer_.stop();
}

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

// ---- Pages ----

QWidget* DiagnosticsWindow::build_comms_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    memo1_ = memo("Memo1");
    memo1_->setMaximumBlockCount(kMemoLines);
    memo1_->setStyleSheet("QPlainTextEdit { background: black; color: #00ff00; }");
    layout->addWidget(memo1_, 3);

    auto* side = new QVBoxLayout;
    label2_ = new QLabel("Samples:");
    label2_->setObjectName("Label2");
    second_count_ = new QLabel("0");
    second_count_->setObjectName("SecondCountLabel");
    second_count_->setStyleSheet("color: red;");
    label3_ = new QLabel;
    label3_->setObjectName("Label3");
    temp_button_ = button("SpeedButton2", "Temp", &DiagnosticsWindow::temperature_clicked);
    side->addWidget(label2_);
    side->addWidget(second_count_);
    side->addWidget(label3_);
    side->addWidget(temp_button_);
    side->addWidget(button("ReadClimateButton", "read climate", &DiagnosticsWindow::read_climate_clicked));
    const char* climate_names[] = {"PressureLabel", "TemperatureLabel", "HumidityLabel"};
    for (int i = 0; i < 3; ++i) {
        climate_labels_[i] = new QLabel;
        climate_labels_[i]->setObjectName(climate_names[i]);
        side->addWidget(climate_labels_[i]);
    }
    side->addWidget(button("WriteClimateButton", "write climate", &DiagnosticsWindow::write_climate_clicked));
    auto* code_row = new QHBoxLayout;
    access_code_ = new QLineEdit;
    access_code_->setObjectName("AccessCodeEdit");
    access_code_->setEchoMode(QLineEdit::Password);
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

QWidget* DiagnosticsWindow::build_advert_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    advert_group_ = new QGroupBox("Create Advertising File");
    advert_group_->setObjectName("AdvertGroup");
    auto* form = new QGridLayout(advert_group_);
    picture_panel_ = new QLabel;
    picture_panel_->setObjectName("PicturePanel");
    picture_panel_->setFixedSize(kPicturePanelWidth, kPicturePanelHeight);
    picture_panel_->setScaledContents(true);
    picture_panel_->setFrameShape(QFrame::Box);
    form->addWidget(picture_panel_, 0, 0, 1, 2);
    form->addWidget(button("SplashScreenButton", "Splash Screen", &DiagnosticsWindow::splash_screen_clicked),
                    1, 0, 1, 2);
    company_edit_ = new QLineEdit(text_of_1252(context_.workstation.core.brand_name));
    company_edit_->setObjectName("CompanyEdit");
    product_edit_ = new QLineEdit("Spirometer");
    product_edit_->setObjectName("ProductEdit");
    website_edit_ = new QLineEdit;
    website_edit_->setObjectName("WebsiteEdit");
    form->addWidget(new QLabel("Company"), 2, 0);
    form->addWidget(company_edit_, 2, 1);
    form->addWidget(new QLabel("Product Name"), 3, 0);
    form->addWidget(product_edit_, 3, 1);
    form->addWidget(new QLabel("Website"), 4, 0);
    form->addWidget(website_edit_, 4, 1);
    form->addWidget(button("SaveAdvertButton", "Save", &DiagnosticsWindow::save_advert_clicked), 5, 0, 1, 2);
    advert_second_group_ = new QGroupBox;
    advert_second_group_->setObjectName("AdvertSecondGroup");
    advert_group_->hide();
    advert_second_group_->hide();
    layout->addWidget(advert_group_);
    layout->addWidget(advert_second_group_);
    layout->addStretch();
    return page;
}

QWidget* DiagnosticsWindow::build_other_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    decay_group_ = new QGroupBox("Decay Cutoff");
    decay_group_->setObjectName("DecayGroup");
    auto* decay = new QGridLayout(decay_group_);
    edit5_ = new QLineEdit("0.025");
    edit5_->setObjectName("Edit5");
    edit6_ = new QLineEdit("1.00");
    edit6_->setObjectName("Edit6");
    decay->addWidget(edit5_, 0, 0);
    decay->addWidget(new QLabel("L/s"), 0, 1);
    decay->addWidget(edit6_, 1, 0);
    decay->addWidget(new QLabel("Time (s)"), 1, 1);
    extrapolation_group_ = new QGroupBox("Extrapolation");
    extrapolation_group_->setObjectName("ExtrapolationGroup");
    auto* extrapolation = new QVBoxLayout(extrapolation_group_);
    extrapolation_button_ = button("ExtrapolationButton", "", &DiagnosticsWindow::extrapolation_clicked);
    extrapolation_button_->setStyleSheet("color: blue;");
    extrapolation->addWidget(extrapolation_button_);
    decay_group_->hide();
    extrapolation_group_->hide();
    layout->addWidget(decay_group_, 0, 0);
    layout->addWidget(extrapolation_group_, 1, 0);
    layout->addWidget(
        button("SaveSettingsButton", "Save Settings", &DiagnosticsWindow::save_settings_clicked), 2, 0);
    // Filled by the baseline routine; the picture area and the small memo are the page's own.
    auto* baseline1 = new QLabel;
    baseline1->setObjectName("BaselineLabel1");
    auto* baseline2 = new QLabel;
    baseline2->setObjectName("BaselineLabel2");
    layout->addWidget(baseline1, 0, 1);
    layout->addWidget(baseline2, 1, 1);
    auto* picture = new QLabel;
    picture->setObjectName("OtherPicture");
    picture->setMinimumSize(200, 120);
    layout->addWidget(picture, 0, 2, 2, 1);
    layout->addWidget(memo("OtherMemo"), 2, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(3, 1);
    return page;
}

QWidget* DiagnosticsWindow::build_eeprom_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    eeprom_grid_ = grid("EepromGrid", kEepromSide, kEepromSide);
    eeprom_grid_->horizontalHeader()->setDefaultSectionSize(36);
    layout->addWidget(eeprom_grid_, 3);
    auto* side = new QVBoxLayout;
    auto* numbers = new QPushButton;
    numbers->setObjectName("CellNumbersButton");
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
        if (commands_ == nullptr) return;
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
    device::DeviceState& device = context_.workstation.device;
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
    platform::Messages& messages = context_.messages;
    set_button(
        "WriteFactoryButton", "Write Factory",
        [&messages](workstation::Workstation& ws, device::DeviceCommands& c) {
            workstation::write_radio_base_factory_default(ws, c, messages);
        },
        true);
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
    connect(version, &QPushButton::clicked, this, [this, version] {
        version->setText(QString::number(context_.workstation.device.link.hardware_version));
    });
    side->addWidget(version);
    set_memo_ = memo("SetMemo");
    side->addWidget(set_memo_);
    layout->addLayout(side, 1);
    return page;
}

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

QWidget* DiagnosticsWindow::build_workbench_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    bench_grid_ = grid("StringGrid2", WorkbenchGrid::kRows, WorkbenchGrid::kColumns);
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c) {
            set_cell(bench_grid_, r, c, QString());
            if (r == 0 || c == 0) {
                QTableWidgetItem* fixed = bench_grid_->item(r, c);
                fixed->setFlags(Qt::ItemIsEnabled);
                fixed->setBackground(palette().button());
            }
        }
    }
    layout->addWidget(bench_grid_, 0, 0, 1, 4);
    formula_edit_ = new QLineEdit(kDefaultWorkbenchFormula);
    formula_edit_->setObjectName("FormulaEdit");
    layout->addWidget(formula_edit_, 1, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](QPushButton* b) { buttons->addWidget(b); };
    auto* setup = new QPushButton;
    setup->setObjectName("SetupButton");
    connect(setup, &QPushButton::clicked, this, [this] {
        bench_.setup();
        bench_to_grid();
    });
    add(setup);
    add(button("SpeedButton23", "", &DiagnosticsWindow::fit_clicked));
    add(button("CopyButton", "", &DiagnosticsWindow::copy_clicked));
    add(button("SpeedButton25", "", &DiagnosticsWindow::paste_clicked));
    add(button("SendToEcoefsButton", "send to ecoefs", &DiagnosticsWindow::send_to_ecoefs_clicked));
    auto* star = new QPushButton("*");
    star->setObjectName("StarButton");
    connect(star, &QPushButton::clicked, this, [this] {
        const int coef_count = context_.workstation.calibration.coef_count;
        row_helper([this, coef_count] { return bench_.scale_to_syringe(coef_count); });
    });
    add(star);
    auto* minus = new QPushButton("-");
    minus->setObjectName("MinusButton");
    connect(minus, &QPushButton::clicked, this,
            [this] { row_helper([this] { return bench_.subtract_syringe(); }); });
    add(minus);
    for (const auto& [name, caption] :
         {std::pair{"AddColsButton", "add cols"}, std::pair{"EcoefButton", "/ecoef"}}) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this,
                [this] { row_helper([this] { return bench_.add_columns(); }); });
        add(b);
    }
    // Kept from the design; they do nothing.
    auto* ecalibrate = new QPushButton("ecalibrate");
    ecalibrate->setObjectName("EcalibrateButton");
    add(ecalibrate);
    auto* spare = new QPushButton;
    spare->setObjectName("SpareButton");
    add(spare);
    add(button("CalvalsWriteButton", "Write", &DiagnosticsWindow::calvals_write_clicked));
    add(button("CalvalsReadButton", "Read", &DiagnosticsWindow::calvals_read_clicked));
    layout->addLayout(buttons, 2, 0, 1, 4);

    result_memo_ = memo("ResultMemo");
    term_count_label_ = new QLabel;
    term_count_label_->setObjectName("TermCountLabel");
    correlation_label_ = new QLabel;
    correlation_label_->setObjectName("CorrelationLabel");
    coefficient_memo_ = memo("CoefficientMemo");
    term_memo_ = memo("TermMemo");
    layout->addWidget(result_memo_, 3, 0);
    auto* labels = new QVBoxLayout;
    labels->addWidget(term_count_label_);
    labels->addWidget(correlation_label_);
    labels->addStretch();
    layout->addLayout(labels, 3, 1);
    layout->addWidget(coefficient_memo_, 3, 2);
    layout->addWidget(term_memo_, 3, 3);
    return page;
}

QWidget* DiagnosticsWindow::build_fit_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    k_grid_ = grid("KGrid", kCalibrationStrokes, kStepCoefficients);
    v_grid_ = grid("VGrid", kCalibrationStrokes, 1);
    kt_grid_ = grid("KtGrid", kStepCoefficients, kCalibrationStrokes);
    ktk_grid_ = grid("KtKGrid", kStepCoefficients, kStepCoefficients);
    inverse_grid_ = grid("InverseGrid", kStepCoefficients, kStepCoefficients);
    m_grid_ = grid("MGrid", kStepCoefficients, kCalibrationStrokes);
    solution_grid_ = grid("SolutionGrid", kStepCoefficients, 1);
    layout->addWidget(k_grid_, 0, 0);
    layout->addWidget(v_grid_, 0, 1);
    layout->addWidget(kt_grid_, 0, 2);
    layout->addWidget(ktk_grid_, 1, 0);
    layout->addWidget(inverse_grid_, 1, 1);
    layout->addWidget(m_grid_, 1, 2);
    layout->addWidget(solution_grid_, 0, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(button("SpeedButton34", "setup values", &DiagnosticsWindow::setup_values_clicked));
    side->addWidget(button("SpeedButton35", "calc1", &DiagnosticsWindow::calc1_clicked));
    side->addWidget(button("CalibrateButton", "Calibrate", &DiagnosticsWindow::calibrate_clicked));
    side->addWidget(button("NewEcalibrateButton", "", &DiagnosticsWindow::new_ecalibrate_clicked));
    side->addStretch();
    layout->addLayout(side, 1, 3);
    fit_memo_ = memo("FitMemo");
    calibrate_memo_ = memo("CalibrateMemo");
    layout->addWidget(fit_memo_, 0, 4);
    layout->addWidget(calibrate_memo_, 1, 4);
    return page;
}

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

// ---- Showing, memo, counters ----

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    diagnostics_shown_ = true;
    for (int page = kFirstHiddenPage; page <= kLastHiddenPage; ++page) pages_->setTabVisible(page, true);
    resize(kShownWidth, kShownHeight);
    const workstation::Workstation& ws = context_.workstation;
    extrapolation_button_->setText(
        text_of(workstation::extrapolation_caption(ws.testing.extrapolation_mode)));
    edit5_->setText(text_of(core::format_general(ws.settings.decay_cutoff_flow)));
    edit6_->setText(text_of(core::format_general(ws.settings.decay_cutoff_time)));
    QWidget::showEvent(event);
}

void DiagnosticsWindow::set_decay_cutoff_texts(const std::string& flow, const std::string& time) {
    edit5_->setText(text_of_1252(flow));
    edit6_->setText(text_of_1252(time));
}

std::string DiagnosticsWindow::decay_cutoff_flow_text() const {
    return platform::utf8_to_cp1252(utf8_of(edit5_->text()));
}

std::string DiagnosticsWindow::decay_cutoff_time_text() const {
    return platform::utf8_to_cp1252(utf8_of(edit6_->text()));
}

void DiagnosticsWindow::add_line(std::string_view line) {
    memo1_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void DiagnosticsWindow::show_sample_rate(std::string_view text) {
    label3_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void DiagnosticsWindow::sample_timer_tick() {
    std::int32_t& counted = context_.workstation.device.acquisition.samples_counted;
    if (context_.workstation.device.link.status_label_clicks > 3)
        label2_->setText(QString("Samples: %1").arg(counted));
    second_count_->setText(QString::number(counted));
    counted = 0;
}

// ---- Comms ----

void DiagnosticsWindow::access_code_entered(bool small_button) {
    if (!small_button) focusNextChild();
    // Compared whole and case-sensitively: a capital or a trailing blank is another code.
    const std::string typed = platform::utf8_to_cp1252(utf8_of(access_code_->text()));
    if (!workstation::diagnostics_code_matches(context_.workstation.core.service, typed)) return;
    advert_group_->show();
    advert_second_group_->show();
    if (small_button) {
        decay_group_->show();
        extrapolation_group_->show();
    }
    access_code_->clear();
}

void DiagnosticsWindow::temperature_clicked() {
    if (commands_ == nullptr) return;
    const double celsius = workstation::read_device_temperature(context_.workstation, *commands_);
    temp_button_->setText(text_of(core::format_general(celsius)));
}

void DiagnosticsWindow::read_climate_clicked() {
    if (commands_ == nullptr) return;
    workstation::read_calibration_climate(context_.workstation, *commands_);
    const device::DeviceState& device = context_.workstation.device;
    climate_labels_[0]->setText(QString::number(device.cal_pressure));
    climate_labels_[1]->setText(QString::number(device.cal_temp));
    climate_labels_[2]->setText(QString::number(device.cal_humidity));
}

void DiagnosticsWindow::write_climate_clicked() {
    if (commands_ == nullptr) return;
    workstation::write_calibration_climate(context_.workstation, *commands_, context_.messages);
}

// ---- Advertising ----

void DiagnosticsWindow::splash_screen_clicked() {
    const QString file = QFileDialog::getOpenFileName(
        this, "Splash Screen", QString(), "Pictures (*.bmp *.jpg *.jpeg *.png *.gif);;All files (*)");
    // Cancel keeps the picture chosen before.
    if (!file.isEmpty()) choose_picture_file(file);
}

void DiagnosticsWindow::choose_picture_file(const QString& file) {
    const PictureDecoder decode = [](const std::filesystem::path& path, std::string& error) {
        QImageReader reader(QString::fromStdString(path.string()));
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid()) {
            error = reader.errorString().toStdString();
            return std::optional<PictureSize>();
        }
        return std::optional<PictureSize>(PictureSize{size.width(), size.height()});
    };
    const std::string too_big =
        advert_picture_too_big_message(context_.workstation.texts.txt_file_size_not_greater_than);
    const AdvertPictureChoice choice = choose_advert_picture(std::filesystem::path(file.toStdString()),
                                                             platform::utf8_to_cp1252(utf8_of(file)), decode,
                                                             text_of_1252(too_big).toStdString(), picture_);
    switch (choice.outcome) {
        case AdvertPictureChoice::Outcome::taken:
            picture_panel_->setPixmap(QPixmap(file));
            break;
        case AdvertPictureChoice::Outcome::too_big:
            context_.messages.warning(choice.message);
            break;
        case AdvertPictureChoice::Outcome::undecodable:
        case AdvertPictureChoice::Outcome::unreadable:
            error_message(choice.message);
            break;
    }
}

void DiagnosticsWindow::save_advert_clicked() {
    const AdvertTexts texts{platform::utf8_to_cp1252(utf8_of(company_edit_->text())),
                            platform::utf8_to_cp1252(utf8_of(product_edit_->text())),
                            platform::utf8_to_cp1252(utf8_of(website_edit_->text()))};
    const std::optional<std::string> error =
        save_advert_file(context_.workstation.core.data_folder, picture_, texts,
                         workstation::advert_passphrase(context_.workstation.core.service));
    if (!error) return;
    if (*error == kAdvertFileError) {
        error_message(*error);
    } else {
        context_.messages.warning(*error);
    }
}

// ---- Other ----

void DiagnosticsWindow::extrapolation_clicked() {
    workstation::cycle_extrapolation_mode(context_.workstation);
    extrapolation_button_->setText(
        text_of(workstation::extrapolation_caption(context_.workstation.testing.extrapolation_mode)));
}

void DiagnosticsWindow::save_settings_clicked() {
    workstation::Workstation& ws = context_.workstation;
    core::SettingsEnvironment env;
    env.command_line_mode = ws.core.command_line.command_line_mode;
    const std::optional<std::string> error =
        workstation::save_decay_cutoffs(ws, utf8_of(edit5_->text()), utf8_of(edit6_->text()), env);
    if (error) error_message(*error);
}

// ---- EEPROM and older devices ----

void DiagnosticsWindow::show_radio_base_image() {
    const device::RadioBaseImage& image = context_.workstation.device.memory.rf_read_image;
    for (int r = 0; r < kEepromSide; ++r) {
        for (int c = 0; c < kEepromSide; ++c) {
            set_cell(eeprom_grid_, r, c,
                     QString::number(image[static_cast<std::size_t>(r * kEepromSide + c)]));
        }
    }
}

void DiagnosticsWindow::show_set(const device::DeviceCoefficients& ecoef,
                                 const device::DeviceCoefficients& icoef) {
    set_memo_->clear();
    add_lines(set_memo_, workstation::stored_order_texts(ecoef, icoef));
}

void DiagnosticsWindow::show_old_calibration() {
    old_memo_->clear();
    add_lines(old_memo_, workstation::old_calibration_texts(context_.workstation));
}

// ---- Workbench ----

void DiagnosticsWindow::grid_to_bench() {
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c)
            bench_.grid.at(c, r) = utf8_of(cell_text(bench_grid_, r, c));
    }
    bench_.formula = utf8_of(formula_edit_->text());
}

void DiagnosticsWindow::bench_to_grid() {
    for (int r = 0; r < WorkbenchGrid::kRows; ++r) {
        for (int c = 0; c < WorkbenchGrid::kColumns; ++c)
            set_cell(bench_grid_, r, c, text_of(bench_.grid.at(c, r)));
    }
    formula_edit_->setText(text_of(bench_.formula));
}

void DiagnosticsWindow::stop_at(const WorkbenchStop& stop) {
    bench_grid_->setCurrentCell(stop.row, stop.column);
    error_message(stop.message);
}

void DiagnosticsWindow::fit_clicked() {
    grid_to_bench();
    const WorkbenchFitOutcome out = bench_.fit(*evaluator_);
    if (out.stop) {
        stop_at(*out.stop);
        return;
    }
    term_count_label_->setText(QString::number(out.term_count));
    if (out.error) {
        error_message(*out.error);
        return;
    }
    term_memo_->clear();
    add_lines(term_memo_, out.term_lines);
    result_memo_->setPlainText(text_of(out.result_formula));
    correlation_label_->setText(out.correlation ? text_of(core::format_general(*out.correlation))
                                                : QString());
    coefficient_memo_->clear();
    add_lines(coefficient_memo_, out.coefficient_lines);
    bench_to_grid();
}

void DiagnosticsWindow::copy_clicked() {
    const QList<QTableWidgetSelectionRange> ranges = bench_grid_->selectedRanges();
    if (ranges.isEmpty()) return;
    grid_to_bench();
    const QTableWidgetSelectionRange& range = ranges.front();
    QApplication::clipboard()->setText(text_of(
        copy_cells(bench_.grid, range.leftColumn(), range.topRow(), range.rightColumn(), range.bottomRow())));
}

void DiagnosticsWindow::paste_clicked() {
    int row = bench_grid_->currentRow();
    int column = bench_grid_->currentColumn();
    const QList<QTableWidgetSelectionRange> ranges = bench_grid_->selectedRanges();
    if (!ranges.isEmpty()) {
        row = ranges.front().topRow();
        column = ranges.front().leftColumn();
    }
    if (row < 0 || column < 0) return;
    grid_to_bench();
    paste_cells(bench_.grid, column, row, utf8_of(QApplication::clipboard()->text()));
    bench_to_grid();
}

void DiagnosticsWindow::send_to_ecoefs_clicked() {
    bench_.send_to_ecoefs(context_.workstation.calibration);
}

void DiagnosticsWindow::row_helper(const std::function<std::optional<WorkbenchStop>()>& helper) {
    grid_to_bench();
    if (const std::optional<WorkbenchStop> stop = helper()) {
        stop_at(*stop);
        return;
    }
    bench_to_grid();
}

void DiagnosticsWindow::calvals_write_clicked() {
    const workstation::Workstation& ws = context_.workstation;
    if (std::optional<std::string> error = write_calibration_textfile(ws.core.data_folder, ws.calibration)) {
        error_message(*error);
    }
}

void DiagnosticsWindow::calvals_read_clicked() {
    workstation::Workstation& ws = context_.workstation;
    if (std::optional<std::string> error = read_calibration_textfile(ws.core.data_folder, ws.calibration)) {
        error_message(*error);
    }
}

// ---- Fit steps ----

void DiagnosticsWindow::setup_values_clicked() {
    workstation::Workstation& ws = context_.workstation;
    if (std::optional<std::string> error = steps_.setup(ws.core.data_folder, ws.calibration)) {
        error_message(*error);
        return;
    }
    if (diagnostics_shown_) {
        show_matrix(k_grid_, steps_.k());
        show_column(v_grid_, steps_.v());
    }
}

void DiagnosticsWindow::calc1_clicked() {
    if (!steps_.set_up()) return;
    const FitSteps::StepOutcome out = steps_.calc1(context_.workstation.calibration);
    add_lines(fit_memo_, out.memo_lines);
    if (out.error) {
        error_message(*out.error);
        return;
    }
    show_fit_matrices();
    // The curve viewer shows the changed working set.
    if (show_curves_) show_curves_();
}

void DiagnosticsWindow::show_fit_matrices() {
    show_column(solution_grid_, steps_.solution());
    if (!diagnostics_shown_) return;
    show_matrix(k_grid_, steps_.k());
    show_column(v_grid_, steps_.v());
    show_matrix(kt_grid_, steps_.k_transposed());
    show_matrix(ktk_grid_, steps_.ktk());
    show_matrix(inverse_grid_, steps_.inverse());
    show_matrix(m_grid_, steps_.m());
}

void DiagnosticsWindow::calibrate_clicked() {
    const workstation::DiagnosticsCalibration result =
        workstation::run_diagnostics_calibration(context_.workstation);
    for (const std::string& message : result.messages) context_.messages.information(message);
    add_lines(calibrate_memo_, result.memo_lines);
}

void DiagnosticsWindow::new_ecalibrate_clicked() {
    CalibrationState& state = context_.workstation.calibration;
    state.cal_strokes = kCalibrationStrokes;
    const int n = state.coef_count == 0 ? kStepCoefficients : state.coef_count;
    const FitResult fit = fit_flow_polynomial(state.cal_stroke_exp, n, state.extended_calibration,
                                              working_coefficients(state, Direction::expiratory));
    if (fit.error) {
        error_message(*fit.error);
        return;
    }
    state.efit_coef = fit.coefficients;
}

// ---- Tenth page ----

void DiagnosticsWindow::motion_dump_clicked() {
    add_lines(motion_memo_, workstation::motion_channel_lines(context_.workstation.session));
}

void DiagnosticsWindow::led_clicked() {
    if (commands_ == nullptr) return;
    workstation::send_random_led(context_.workstation, *commands_, random_);
}

}  // namespace spiro::calibration
