#pragma once
// Form5: the practice-system link settings. Created once at start-up, shown and hidden, kept until the
// program ends.
//
// Its eighteen import and eighteen edit check boxes (one pair per patient field) are kept in the settings
// file as `import_flags` and `edit_flags`: opening the window loads the settings file and shows them, each
// click stores its box, and closing the window saves the settings file. Its language button loads the data
// folder's language.txt into the text table, as start-up loads the configured language.
#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>

#include "ui/core/window_context.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace spiro::patients {

inline constexpr std::size_t kIntegrationFields = 18;

class IntegrationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit IntegrationWindow(core::WindowContext& context);

    // The main window's "Integration" menu item: refused (with its warning) while tests recorded in testing
    // mode are unsaved, since opening loads the settings file into the session; otherwise shown.
    void open_from_menu();
    // The language button: language.txt of the data folder through the language loader; the window takes
    // its texts again, and so does the main window through `on_language_loaded`. A missing file changes
    // nothing; a file that cannot be read is reported.
    void load_test_language();
    // Runs after the language button loaded language.txt: the other windows take the new texts.
    void on_language_loaded(std::function<void()> handler) { language_loaded_ = std::move(handler); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void set_texts();
    void show_flags();

    core::WindowContext& context_;
    QGroupBox* fields_group_ = nullptr;
    QLabel *import_heading_ = nullptr, *edit_heading_ = nullptr;
    std::array<QLabel*, kIntegrationFields> labels_{};
    std::array<QCheckBox*, kIntegrationFields> import_boxes_{};  // CheckBox1 .. CheckBox18
    std::array<QCheckBox*, kIntegrationFields> edit_boxes_{};    // CheckBox19 .. CheckBox36
    QPushButton* language_button_ = nullptr;
    std::function<void()> language_loaded_;
};

}  // namespace spiro::patients
