#pragma once
// The main window's toolbar (`Panel1`): seventeen flat buttons under their objectNames (`SpeedButton1` ...
// `SpeedButton22`). It shows ToolbarState (enabled states, the manoeuvre caption, the Pre/Post look, the Save
// hint) and reports which button was pressed; the hints are status tips, which the main window shows in
// the status line instead of tool tips.
#include <QToolButton>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "core/toolbar_state.h"
#include "core/ui_texts.h"

namespace spiro::testing {

class ToolbarPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarPanel(QWidget* parent = nullptr);

    // Shows the state; `colour_inverted` picks the Pre look's colour (aqua, or blue in the light scheme).
    void show_state(const core::ToolbarState& state, std::uint8_t colour_inverted);
    // Hints and captions from the text table (`TForm1.FormShow`), where the table has them.
    void set_texts(const core::UiTexts& texts);
    QToolButton* button(core::ToolbarButton button) const;
    // The button of an objectName, or nullptr.
    QToolButton* button(const QString& name) const;

  signals:
    // The button `name` (its objectName) was clicked.
    void pressed(const QString& name);

  private:
    std::vector<std::pair<core::ToolbarButton, QToolButton*>> buttons_;
    int phase_look_ = -1;  // the look the Pre/Post button shows: 0 Pre, 1 Pre in the light scheme, 2 Post
    // A text of the state and its conversion for the button, converted again only when the text changes:
    // the state is shown ten times a second.
    class ConvertedText {
      public:
        // `convert(text)`, made again only when `text` differs from the last one given.
        const QString& of(const std::string& text, QString (*convert)(const std::string&));

      private:
        std::string text_;
        QString shown_;
    };
    ConvertedText test_type_caption_;
    ConvertedText save_hint_;
};

}  // namespace spiro::testing
