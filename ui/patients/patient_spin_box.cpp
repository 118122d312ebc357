/*
 * Steps, validation and focus or visibility changes of a spin box whose text may hold something it
 * cannot take as its value. stepBy parses the text with spin_box_number, adds the steps in 64-bit
 * arithmetic, clamps to int and hands the result to the rule or setValue. validate never rejects
 * except with the whole-numbers filter. The event overrides let QSpinBox run, then restore
 * unreadable text it replaced.
 */
#include "ui/patients/patient_spin_box.h"

#include <QLineEdit>
#include <limits>

#include "patients/field_rules.h"

namespace spiro::patients {

void PatientSpinBox::stepBy(int steps) {
    // The text is read rather than value(), because the text may hold something the box never
    // took.
    const QString text = lineEdit()->text();
    const std::optional<std::int32_t> number = spin_box_number(text.toStdString());
    if (!number) {
        if (not_a_number_) not_a_number_(text);
        return;
    }
    // Done in long long so that, e.g., 2147483647 plus one step gives 2147483648, which is clamped
    // to INT_MAX instead of wrapping.
    const long long stepped = static_cast<long long>(*number) + static_cast<long long>(steps) * singleStep();
    const int value = static_cast<int>(
        std::clamp<long long>(stepped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (rule_) {
        rule_(value);
    } else {
        setValue(value);
    }
}

bool PatientSpinBox::holds(const QString& text) const {
    const std::optional<std::int32_t> number = spin_box_number(text.toStdString());
    // Empty or blank text parses as 0, so it holds whenever 0 lies within the range.
    return number && *number >= minimum() && *number <= maximum();
}

template <class Handle>
void PatientSpinBox::keeping_unread_text(Handle handle) {
    const QString text = lineEdit()->text();
    handle();
    // Text is restored only when it was unreadable and the base handler changed it; a held number
    // is left to QSpinBox.
    if (!holds(text) && lineEdit()->text() != text) lineEdit()->setText(text);
}

void PatientSpinBox::focusOutEvent(QFocusEvent* event) {
    keeping_unread_text([this, event] { QSpinBox::focusOutEvent(event); });
}

void PatientSpinBox::hideEvent(QHideEvent* event) {
    keeping_unread_text([this, event] { QSpinBox::hideEvent(event); });
}

void PatientSpinBox::showEvent(QShowEvent* event) {
    keeping_unread_text([this, event] { QSpinBox::showEvent(event); });
}

QValidator::State PatientSpinBox::validate(QString& input, int& pos) const {
    if (whole_numbers_only_) {
        for (const QChar c : input) {
            // In whole-number mode any other character is refused outright, before QSpinBox sees
            // it.
            if (!c.isDigit() && c != QLatin1Char(' ') && c != QLatin1Char('-')) return QValidator::Invalid;
        }
    }
    // Anything else may be typed; an arrow or the end of editing decides what it means.
    const QValidator::State state = QSpinBox::validate(input, pos);
    // Invalid is turned into Intermediate so that any text stays typed; Acceptable and
    // Intermediate pass unchanged.
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

}  // namespace spiro::patients
