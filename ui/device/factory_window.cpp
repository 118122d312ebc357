/*
 * Lets a factory user compose a spirometer serial number and write it, with a full reset, through
 * the calibration memory set on the window. Each time the window shows, and after each reset,
 * press_serial refills the eight regular edits from today's date. The second format adds type,
 * year and number edits. Texts pass between the edits and the stored form as CP1252, and are shown
 * as UTF-8. The reset button appears only after Enter is pressed in the access word edit with a
 * text that matches the stored access word, and both writes first check the edits they need as
 * integers.
 */
#include "ui/device/factory_window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "platform/cp1252.h"
#include "workstation/workstation.h"

namespace spiro::device {

namespace {

// Stored texts are CP1252 and Qt shows UTF-8, so each text passes through this conversion on the
// way in and through stored() on the way back.
QString shown(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

std::string stored(const QString& text) {
    return platform::utf8_to_cp1252(text.toStdString());
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

FactoryWindow::FactoryWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Dialog), context_(context) {
    setWindowTitle(QStringLiteral("Orvo Control"));
    auto* layout = new QVBoxLayout(this);

    access_word_ = edit(this, QStringLiteral("JvMaskEdit1"));
    access_word_->setEchoMode(QLineEdit::Password);
    access_word_->installEventFilter(this);
    layout->addWidget(access_word_);

    reset_ = new QToolButton(this);
    reset_->setObjectName(QStringLiteral("SpeedButton1"));
    reset_->setText(QStringLiteral("Full Reset - Format YYYYMMDDINC"));
    // Hidden and disabled until access_word_entered finds a match, so the reset cannot be clicked
    // before the access word is entered.
    reset_->setVisible(false);
    reset_->setEnabled(false);
    connect(reset_, &QToolButton::clicked, this, [this] { full_reset_clicked(); });
    layout->addWidget(reset_);

    auto* regular = new QGridLayout;
    const char* captions[] = {"", "", "", "", "Year", "Month", "Day", "Inc"};
    // Edits Edit2 to Edit9 each start at "0"; only the last four have captions.
    for (int i = 0; i < 8; ++i) {
        regular_[static_cast<std::size_t>(i)] =
            edit(this, QStringLiteral("Edit%1").arg(i + 2), QStringLiteral("0"));
        regular->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), 0, i);
        regular->addWidget(regular_[static_cast<std::size_t>(i)], 1, i);
    }
    layout->addLayout(regular);
    serial_ = new QToolButton(this);
    serial_->setObjectName(QStringLiteral("SpeedButton2"));
    serial_->setText(QStringLiteral("Serial"));
    connect(serial_, &QToolButton::clicked, this, [this] { serial_clicked(); });
    layout->addWidget(serial_);

    auto* second = new QGridLayout;
    type_ = edit(this, QStringLiteral("Edit1"), QStringLiteral("SO"));
    year_ = edit(this, QStringLiteral("Edit10"), QStringLiteral("2013"));
    number_ = edit(this, QStringLiteral("Edit11"), QStringLiteral("00001"));
    const char* second_captions[][2] = {
        {"Type", "[70,71]"}, {"Year", "[72,73]"}, {"Number", "[74,75,76,77]"}};
    QLineEdit* second_edits[] = {type_, year_, number_};
    for (int i = 0; i < 3; ++i) {
        second->addWidget(new QLabel(QString::fromLatin1(second_captions[i][0]), this), 0, i);
        second->addWidget(second_edits[i], 1, i);
        second->addWidget(new QLabel(QString::fromLatin1(second_captions[i][1]), this), 2, i);
    }
    layout->addLayout(second);
    write_second_ = new QToolButton(this);
    write_second_->setObjectName(QStringLiteral("SpeedButton3"));
    write_second_->setText(QStringLiteral("Write Serial Format S?YYYY XXXXX"));
    connect(write_second_, &QToolButton::clicked, this, [this] { write_second_clicked(); });
    layout->addWidget(write_second_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StaticText1"));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status_);
}

void FactoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing refills the regular edits from today's date.
    serial_clicked();
}

bool FactoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == access_word_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Enter or Return in the access word edit checks the word; returning true keeps the
        // key from reaching the edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            access_word_entered();
            return true;  // swallowed
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FactoryWindow::access_word_entered() {
    // The trimmed text is written back, so the edit shows what was compared; a later entry that
    // does not match hides the reset button again.
    const QString entry = access_word_->text().trimmed();
    access_word_->setText(entry);
    const bool match = access_word_matches(
        stored(entry), context_.workstation.core->service.get(core::kFactoryAccessWordKey));
    reset_->setVisible(match);
    reset_->setEnabled(match);
}

SerialEdits FactoryWindow::edits() const {
    SerialEdits e;
    for (std::size_t i = 0; i < regular_.size(); ++i) e.regular[i] = stored(regular_[i]->text());
    e.type = stored(type_->text());
    e.year = stored(year_->text());
    e.number = stored(number_->text());
    return e;
}

void FactoryWindow::show_edits(const SerialEdits& e) {
    // Only the regular edits are written back; type, year and number keep what the user typed.
    for (std::size_t i = 0; i < regular_.size(); ++i) regular_[i]->setText(shown(e.regular[i]));
}

void FactoryWindow::serial_clicked() {
    // press_serial works on the edits as typed plus the local date, and its result then replaces
    // the regular edits.
    const platform::LocalDateTime now = context_.time.local_now();
    SerialEdits e = edits();
    press_serial(control_clicks_, {now.year, now.month, now.day}, e);
    show_edits(e);
}

bool FactoryWindow::edits_valid(bool second_format) {
    // The regular edits are always checked, year and number only for the second format, and the
    // type edit never.
    std::vector<QLineEdit*> needed(regular_.begin(), regular_.end());
    if (second_format) {
        needed.push_back(year_);
        needed.push_back(number_);
    }
    for (QLineEdit* e : needed) {
        if (!edit_integer(stored(e->text()))) {
            context_.messages.error("'" + stored(e->text()) + "' is not a valid integer value");
            return false;
        }
    }
    return true;
}

void FactoryWindow::status(const std::string& text) {
    status_->setText(shown(text));
    // Events are processed so that the label repaints while a long write is still running.
    context_.time.process_events();
}

void FactoryWindow::run_full_reset(const SerialBytes& regular) {
    workstation::Workstation& ws = context_.workstation;
    full_reset(*memory_, ws.device, ws.device->link.hardware_version, regular,
               [this](const std::string& text) { status(text); });
    context_.time.process_events();
    // For the second format, written_ runs here and then again after the serial write.
    if (written_) written_();
    status(ws.texts->txt_data_written_to_hardware);
    serial_clicked();
}

void FactoryWindow::full_reset_clicked() {
    // Without a memory, or with an edit that is not an integer, nothing is written; edits_valid
    // has already shown its message.
    if (memory_ == nullptr || !edits_valid(false)) return;
    run_full_reset(*regular_serial(edits()));
}

void FactoryWindow::write_second_clicked() {
    if (memory_ == nullptr || !edits_valid(true)) return;
    // The second format is written after a full reset, which wipes the spirometer's memory: ask first.
    if (!context_.messages.ask_yes_no(
            platform::MessageKind::Warning,
            "Writing this serial first resets the spirometer: its memory is cleared "
            "and the default calibration written. Continue?"))
        return;
    // The edits and the second serial are read before the reset, because run_full_reset ends in
    // serial_clicked, which rewrites the regular edits.
    const SerialEdits e = edits();
    const SerialBytes second = *second_format_serial(e);
    run_full_reset(*regular_serial(e));
    status("");
    workstation::Workstation& ws = context_.workstation;
    write_serial(*memory_, ws.device, ws.device->link.hardware_version, second);
    context_.time.process_events();
    if (written_) written_();
    status(ws.texts->txt_data_written_to_hardware);
}

}  // namespace spiro::device
