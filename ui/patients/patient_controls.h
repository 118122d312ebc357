#pragma once
// Controls built the same way on the patient window's pages: named after their objectName so that tests and
// the window table find them.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/ui_texts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

namespace spiro::patients {

// A typed-length limit: a validator checks only what is typed, so text the program sets is never cut.
void limit_typed(QLineEdit* edit, int characters);

// An editable list box for a search or field text: at most 28 characters typed, and typing never adds an
// entry to the list.
QComboBox* editable_box(const char* name, QWidget* parent);

QToolButton* tool_button(const char* name, const QString& text, QWidget* parent);

// A line edit; `limit` characters typed at most when above 0.
QLineEdit* line_edit(const char* name, int limit, QWidget* parent);
// A list box of fixed items (Windows-1252 texts).
QComboBox* list_box(const char* name, const std::vector<std::string>& items, QWidget* parent);
// A patient spin box (patient_spin_box.h) with its range.
QSpinBox* spin_box(const char* name, int minimum, int maximum, QWidget* parent);
QLabel* named_label(const char* name, QWidget* parent);
// Selects the item at a stored index; an index past the items selects none.
void set_index(QComboBox* box, int index);
// The items' texts again (a language loaded later); an item keeps its place, so the chosen one stays.
void retext_items(QComboBox* box, const std::vector<std::string>& items);

// Captions, titles and hints that a page takes from the text table each time the window is shown, so that a
// language loaded after start-up reaches them.
class TextSetters {
  public:
    using Text = std::string core::UiTexts::*;
    void caption(QLabel* label, Text text);  // no text: nothing to set
    void title(QGroupBox* group, Text text);
    void hint(QWidget* control, Text text);
    void add(std::function<void(const core::UiTexts&)> set) { setters_.push_back(std::move(set)); }
    void apply(const core::UiTexts& texts) const;

  private:
    std::vector<std::function<void(const core::UiTexts&)>> setters_;
};

}  // namespace spiro::patients
