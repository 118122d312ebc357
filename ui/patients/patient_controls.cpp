/*
 * Builds the patient window's controls, each named through its objectName, and keeps their texts
 * in step with the text table. The factory functions create a widget under its parent, name it and
 * set a typed-length limit or a range. set_index and retext_items change a list box's selection or
 * item texts and leave its items in place. TextSetters gathers one closure per caption, title or
 * hint, and apply runs them all against the table it is given.
 */
#include "ui/patients/patient_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "ui/patients/patient_spin_box.h"
#include "ui/platform/qt_text.h"

namespace spiro::patients {

// The pattern ^.{0,N}$ with DotMatchesEverything accepts any text of at most N characters, line
// breaks included; with N = 25, typing a 26th character is refused. The validator is parented to
// the edit, so the edit owns it.
void limit_typed(QLineEdit* edit, int characters) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.{0,%1}$").arg(characters),
                                                           QRegularExpression::DotMatchesEverythingOption),
                                        edit));
}

QComboBox* editable_box(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    limit_typed(box->lineEdit(), 28);
    return box;
}

QToolButton* tool_button(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    return button;
}

QLineEdit* line_edit(const char* name, int limit, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (limit > 0) limit_typed(edit, limit);
    return edit;
}

QComboBox* list_box(const char* name, const std::vector<std::string>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : items) box->addItem(platform::shown_text(item));
    return box;
}

QSpinBox* spin_box(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* box = new PatientSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

QLabel* named_label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// An index at or past count() becomes -1, which selects nothing; a stored index 5 in a three-item
// box shows an empty box.
void set_index(QComboBox* box, int index) {
    box->setCurrentIndex(index < box->count() ? index : -1);
}

// The loop stops at the shorter of the box and the list, so surplus items or texts are left
// untouched.
void retext_items(QComboBox* box, const std::vector<std::string>& items) {
    for (int i = 0; i < box->count() && i < static_cast<int>(items.size()); ++i)
        box->setItemText(i, platform::shown_text(items[static_cast<std::size_t>(i)]));
}

// A null member pointer adds no setter, so a label whose caption is built elsewhere gets nothing
// from this call.
void TextSetters::caption(QLabel* label, Text text) {
    if (text == nullptr) return;
    // The closure captures the label and the member pointer, not a text, so each apply reads the
    // table's current value.
    add([label, text](const core::UiTexts& t) { label->setText(platform::shown_text(t.*text)); });
}

void TextSetters::title(QGroupBox* group, Text text) {
    add([group, text](const core::UiTexts& t) { group->setTitle(platform::shown_text(t.*text)); });
}

void TextSetters::hint(QWidget* control, Text text) {
    add([control, text](const core::UiTexts& t) { control->setToolTip(platform::shown_text(t.*text)); });
}

// Setters run in the order they were added, so a later setter for the same widget overwrites an
// earlier one.
void TextSetters::apply(const core::UiTexts& texts) const {
    for (const auto& set : setters_) set(texts);
}

}  // namespace spiro::patients
