// The settings window's Calibration page: the calibration options, the run buttons, the tips picture with
// its hidden corner shape, the clickable date labels, the hidden coefficient group and Memo2. The handlers
// are the calibration page's (workstation/calibration_page.h).
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/core/settings_controls.h"
#include "ui/core/settings_window.h"
#include "workstation/workstation.h"

namespace spiro::core {

using namespace settings_controls;

namespace {

// The tips picture is 220×120; the 27×24 shape sits in its bottom-right corner at (193, 96).
constexpr int kPictureWidth = 220;
constexpr int kPictureHeight = 120;
constexpr int kShapeWidth = 27;
constexpr int kShapeHeight = 24;

// Runs `action` when the watched widget is pressed with any mouse button. The press ends there: the
// corner shape lies on the tips picture, and a press on it is not a press on the picture.
class PressFilter : public QObject {
  public:
    // The filter is parented to the watched widget, so it is deleted with it.
    PressFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

  protected:
    // Only presses run the action; releases, double clicks and all other events go on to
    // `QObject`.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> action_;
};

// Each call adds one more filter, so two calls on one widget would run both actions on a press.
void on_press(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new PressFilter(widget, std::move(action)));
}

// The tips picture: a 3-litre syringe pushed through the sensor, drawn here.
QPixmap syringe_picture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(QColor(230, 240, 250));
    p.drawRect(20, 40, 120, 40);  // barrel
    p.setBrush(Qt::lightGray);
    p.drawRect(0, 55, 40, 10);  // plunger rod
    p.drawRect(34, 42, 6, 36);  // plunger
    p.setBrush(QColor(80, 120, 200));
    p.drawRoundedRect(140, 50, 50, 20, 6, 6);  // sensor
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.drawLine(60, 25, 110, 25);  // in and out
    p.drawLine(60, 25, 68, 20);
    p.drawLine(110, 25, 102, 30);
    p.setPen(Qt::black);
    // The caption is centred in the strip from y = 90 to 110, below the barrel and sensor.
    p.drawText(QRect(0, 90, kPictureWidth, 20), Qt::AlignCenter, QStringLiteral("3 L"));
    return picture;
}

}  // namespace

// Calibration options, dates, the run buttons and the tips (build_calibration_controls).
QWidget* SettingsWindow::build_calibration_page() {
    const UiTexts& t = context_.workstation.texts;
    // The page is created without a parent; the returned widget is the caller's to place.
    auto* calibration = new QWidget;
    calibration->setObjectName(QStringLiteral("TabSheet9"));
    auto* cl = new QFormLayout(calibration);
    // Each entry pairs an object name and caption with the `SettingsForm` field it shows;
    // `checks_` keeps the box with that field.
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
    return calibration;
}

void SettingsWindow::build_calibration_controls(QWidget* page, QFormLayout* layout) {
    const UiTexts& t = context_.workstation.texts;

    // The run buttons in the box `txt_calibration`, their captions and hints from the text table.
    auto* buttons = new QGroupBox(shown(t.txt_calibration), page);
    buttons->setObjectName(QStringLiteral("GroupBoxCalibration"));
    auto* row = new QHBoxLayout(buttons);
    // A hint that is empty gives no tooltip, which is why the quick check passes `{}`.
    const auto button = [&](const char* name, const std::string& caption, const std::string& hint,
                            std::function<void()> action) {
        auto* b = new QToolButton(buttons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(shown(caption));
        if (!hint.empty()) b->setToolTip(shown(hint));
        connect(b, &QToolButton::clicked, this, std::move(action));
        row->addWidget(b);
        return b;
    };
    button("SpeedButton3", t.txt_default, t.txt_set_calibration_to_default,
           [this] { calibration_page_.default_button(); });
    button("SpeedButton1", t.txt_calibrate, t.txt_perform_calibration,
           [this] { calibration_page_.calibrate(); });
    button("SpeedButton34", t.txt_quick_calibration_check, {},
           [this] { calibration_page_.quick_calibration(); });
    button("SpeedButton2", t.txt_orvo, t.txt_view_calibration_curves,
           [this] { calibration_page_.advanced(); });
    // CheckBox17 is looked up by name at click time; if it is not found, the view is opened with
    // `false`.
    button("SpeedButton19", t.txt_view_calibrations, t.txt_view_calibrations, [this] {
        const auto* recalculate = findChild<QCheckBox*>(QStringLiteral("CheckBox17"));
        calibration_page_.view_calibrations(recalculate != nullptr && recalculate->isChecked());
    });
    layout->addRow(buttons);

    // "Calibrated:" and "Checked:" run service operations when clicked.
    const QList<QLabel*> labels = page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels) {
        if (label->text() == shown(t.txt_calibrated)) {
            label->setObjectName(QStringLiteral("Label5"));
            on_press(label, [this] { calibration_page_.calibrated_label_click(); });
        } else if (label->text() == shown(t.txt_checked)) {
            label->setObjectName(QStringLiteral("Label49"));
            on_press(label, [this] { calibration_page_.checked_label_click(); });
        }
    }

    auto* tips = new QGroupBox(shown(t.txt_calibration_advice), page);
    tips->setObjectName(QStringLiteral("GroupBoxAdvice"));
    auto* tips_layout = new QVBoxLayout(tips);
    auto* picture = new QLabel(tips);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(syringe_picture());
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    // The picture and the shape each get their own filter; a press on the shape, a child of the
    // picture, runs only `shape_click`.
    on_press(picture, [this] { calibration_page_.tips_picture_click(); });
    auto* shape = new QLabel(picture);
    shape->setObjectName(QStringLiteral("Shape1"));
    // 220 − 27 = 193 and 120 − 24 = 96, so the shape covers the last 27×24 pixels of the picture.
    shape->setGeometry(kPictureWidth - kShapeWidth, kPictureHeight - kShapeHeight, kShapeWidth, kShapeHeight);
    shape->setStyleSheet(QStringLiteral("background-color: silver;"));
    on_press(shape, [this] { calibration_page_.shape_click(); });
    tips_layout->addWidget(picture);
    tips_layout->addWidget(new QLabel(QStringLiteral("Always Push Syringe all the way in and out!"), tips));
    tips_layout->addWidget(new QLabel(
        QStringLiteral("Try for a wide range of flows from about 1 L/s up to about 15 L/s."), tips));
    auto* help = new QToolButton(tips);
    help->setObjectName(QStringLiteral("SpeedButton5"));
    help->setText(QStringLiteral("HELP"));
    connect(help, &QToolButton::clicked, this, [this] { calibration_page_.help(); });
    tips_layout->addWidget(help);
    layout->addRow(tips);

    // The coefficient group is never shown; the program and service staff read it.
    auto* group = new QGroupBox(
        QStringLiteral("Calibration Coefficients [Revez] [Revez Default] [File] [File Default]"), page);
    group->setObjectName(QStringLiteral("CoefficientGroup"));
    auto* grid = new QGridLayout(group);
    // Eight rows of four labels named Coefficient1_1 to Coefficient8_4, stored at
    // `coefficient_labels_[r][c]`.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* value = new QLabel(group);
            value->setObjectName(QStringLiteral("Coefficient%1_%2").arg(r + 1).arg(c + 1));
            grid->addWidget(value, r, c);
            coefficient_labels_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = value;
        }
    }
    // Hidden, the labels are still filled by `show_calibration_coefficients`, so their texts can
    // be read through the object names.
    group->setVisible(false);
    layout->addRow(group);

    calibration_memo_ = new QPlainTextEdit(page);
    calibration_memo_->setObjectName(QStringLiteral("Memo2"));
    calibration_memo_->setMaximumHeight(80);
    layout->addRow(calibration_memo_);
}

// Rows follow `group.cells.size()`, and each row has four columns; null labels, not yet built, are
// skipped.
void SettingsWindow::show_calibration_coefficients() {
    const workstation::CoefficientGroup group = workstation::coefficient_group(context_.workstation);
    for (std::size_t r = 0; r < group.cells.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (coefficient_labels_[r][c] != nullptr)
                coefficient_labels_[r][c]->setText(QString::fromStdString(group.cells[r][c]));
        }
    }
    // The memo stays null until the Calibration page is built, and then nothing is written to it.
    if (calibration_memo_ != nullptr) {
        // The memo shows the coefficients in use now: each showing replaces the lines of the last one.
        calibration_memo_->clear();
        for (const std::string& line : group.memo_lines)
            calibration_memo_->appendPlainText(QString::fromStdString(line));
    }
}

}  // namespace spiro::core
