#pragma once
// Messages shown as real, modal message boxes titled "Spirometer". Each box belongs to the window that
// raised it (`raising_window`), so a window manager keeps it in front of that window, also of one that stays
// on top of the others; raised from a window that does not stay on top while one that does is shown, the box
// stays on top as well (`lend_stays_on_top`), in front of it. Once a box is closed, the window that was
// active before it is active again, with the keyboard in the control that had it.
#include <QPointer>
#include <QWidget>

#include "platform/messages.h"

namespace spiro::platform {

// The window a box or dialog opened now belongs to: the open modal dialog, else the active window, else the
// window that was active last and is still shown (the keyboard may be on its way back from a closed dialog),
// else `fallback`.
QWidget* raising_window(QWidget* fallback);

class MessageBoxes : public Messages {
  public:
    MessageBoxes();
    // The window of a box raised while no window of the program is active (the main window).
    void set_parent(QWidget* parent) { parent_ = parent; }
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace spiro::platform
