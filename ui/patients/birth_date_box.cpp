#include "ui/patients/birth_date_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace spiro::patients {
namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");
constexpr int kWidth[3] = {2, 2, 4};   // digits of the day, the month and the year
constexpr int kStart[3] = {0, 3, 6};   // where each section starts in the shown text
constexpr int kTextLength = 10;

bool digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool separator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

}  // namespace

BirthDateBox::BirthDateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(kFormat);
    // The date changes when a typed date is taken, not with every key of it.
    setKeyboardTracking(false);
    lineEdit()->installEventFilter(this);
}

BirthDateBox::Reading BirthDateBox::read(Section first, const QString& keys) {
    Reading r;
    int s = first;
    bool just_filled = false;  // a separator right after a full section only ends that section
    for (const QChar k : keys) {
        if (separator(k) && just_filled) {
            just_filled = false;
            continue;
        }
        if (s > year) {
            r.overflow = true;
            break;
        }
        const auto at = static_cast<std::size_t>(s);
        if (digit(k)) {
            r.digits[at] += k;
            r.touched[at] = true;
            just_filled = false;
            if (r.digits[at].size() == kWidth[at]) {
                r.done[at] = true;
                if (s == year) r.complete = true;
                ++s;
                just_filled = true;
            }
        } else {
            // A separator ends the section: its digits so far are its value; a section given no digits
            // keeps the value it had.
            r.done[at] = true;
            ++s;
        }
    }
    r.current = s;
    return r;
}

BirthDateBox::Section BirthDateBox::section_at_cursor() const {
    const QLineEdit* edit = lineEdit();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (at >= kStart[year] && at < kTextLength) return year;
    if (at >= kStart[month] && at < kStart[year]) return month;
    return day;  // on the day, or at either end of the text
}

void BirthDateBox::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    const QString text = event->text();
    if (plain && text.size() == 1 && (digit(text[0]) || separator(text[0]))) {
        type(text[0]);
        event->accept();
        return;
    }
    if (typing_ && event->key() == Qt::Key_Backspace) {
        keys_.chop(1);
        if (keys_.isEmpty()) {
            drop_typing();
        } else {
            show_reading(read(first_, keys_));
        }
        event->accept();
        return;
    }
    if (typing_ && event->key() == Qt::Key_Escape) {
        drop_typing();
        event->accept();
        return;
    }
    finish_typing();
    QDateEdit::keyPressEvent(event);
}

void BirthDateBox::focusOutEvent(QFocusEvent* event) {
    finish_typing();
    QDateEdit::focusOutEvent(event);
}

void BirthDateBox::wheelEvent(QWheelEvent* event) {
    finish_typing();
    QDateEdit::wheelEvent(event);
}

bool BirthDateBox::eventFilter(QObject* watched, QEvent* event) {
    // A click in the box ends what was typed before the cursor moves.
    if (watched == lineEdit() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        finish_typing();
    }
    return QDateEdit::eventFilter(watched, event);
}

void BirthDateBox::type(QChar key) {
    if (!typing_) {
        typing_ = true;
        first_ = section_at_cursor();
        keys_.clear();
        before_ = date();
    }
    keys_ += key;
    Reading r = read(first_, keys_);
    if (r.overflow && first_ != day) {
        // More keys than the sections from the cursor on hold: a whole date typed from the day.
        first_ = day;
        r = read(first_, keys_);
    }
    if (r.overflow) {
        refuse(keys_);
        return;
    }
    show_reading(r);
    if (r.complete && first_ == day) finish_typing();
}

QString BirthDateBox::text_of(const Reading& r) const {
    QStringList parts = before_.toString(kFormat).split(QLatin1Char('/'));
    for (std::size_t s = 0; s < 3; ++s) {
        if (r.digits[s].isEmpty()) continue;
        parts[static_cast<qsizetype>(s)] =
            r.done[s] ? r.digits[s].rightJustified(kWidth[s], QLatin1Char('0'))
                      : r.digits[s].leftJustified(kWidth[s], QLatin1Char('_'));
    }
    return parts.join(QLatin1Char('/'));
}

void BirthDateBox::show_reading(const Reading& r) {
    QLineEdit* edit = lineEdit();
    // The date box would read the text shown so far as a date and fix it up (31/02 made 29/02) whenever the
    // text or the cursor moves to another section, and its validator on every change: what is being typed
    // is shown as typed, and read when it is finished.
    const QSignalBlocker quiet(edit);
    if (edit->validator() != nullptr) {
        validator_ = edit->validator();
        edit->setValidator(nullptr);
    }
    edit->setText(text_of(r));
    const int cursor = r.current > year ? kTextLength
                                        : kStart[r.current] +
                                              static_cast<int>(r.digits[static_cast<std::size_t>(r.current)].size());
    edit->setCursorPosition(cursor);
}

void BirthDateBox::finish_typing() {
    if (!typing_) return;
    const Reading r = read(first_, keys_);
    const QString shown = text_of(r);
    int values[3] = {before_.day(), before_.month(), before_.year()};
    for (std::size_t s = 0; s < 3; ++s) {
        if (!r.digits[s].isEmpty()) values[s] = r.digits[s].toInt();
    }
    const QDate typed(values[year], values[month], values[day]);
    if (r.overflow || !typed.isValid() || typed < minimumDate() || typed > maximumDate()) {
        refuse(shown);
        return;
    }
    typing_ = false;
    keys_.clear();
    give_back_validator();
    setDate(typed);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setCursorPosition(kTextLength);  // typing again starts a new date
}

void BirthDateBox::drop_typing() {
    if (!typing_) return;
    typing_ = false;
    keys_.clear();
    give_back_validator();
    setDate(before_);
}

void BirthDateBox::give_back_validator() {
    if (validator_ != nullptr) lineEdit()->setValidator(validator_);
    validator_ = nullptr;
}

void BirthDateBox::refuse(const QString shown) {  // a copy: the keys it may quote are dropped below
    const QDate kept = before_;
    drop_typing();
    if (!refused_) return;
    refused_(QStringLiteral("\"%1\" is not a birth date the box can take: type the day, the month and the year "
                            "as the box shows them (05/03/1960), the year from %2 to %3. The birth date stays "
                            "%4.")
                 .arg(shown, QString::number(minimumDate().year()), QString::number(maximumDate().year()),
                      kept.toString(kFormat)));
}

}  // namespace spiro::patients
