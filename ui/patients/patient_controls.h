#pragma once
// Controls built the same way on the patient window's pages: named after their objectName so that tests and
// the window table find them.
#include <QString>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace spiro::patients {

// A typed-length limit: a validator checks only what is typed, so text the program sets is never cut.
void limit_typed(QLineEdit* edit, int characters);

// An editable list box for a search or field text: at most 28 characters typed, and typing never adds an
// entry to the list.
QComboBox* editable_box(const char* name, QWidget* parent);

QToolButton* tool_button(const char* name, const QString& text, QWidget* parent);

}  // namespace spiro::patients
