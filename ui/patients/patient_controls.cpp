#include "ui/patients/patient_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace spiro::patients {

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

}  // namespace spiro::patients
