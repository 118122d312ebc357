#pragma once
// Messages shown as real, modal message boxes titled "Spirometer". Once a box is closed, the window that was
// active before it is active again, with the keyboard in the control that had it.
#include <QPointer>
#include <QWidget>

#include "platform/messages.h"

namespace spiro::platform {

class MessageBoxes : public Messages {
  public:
    // The boxes are centred on `parent` when it is set (and still alive).
    void set_parent(QWidget* parent) { parent_ = parent; }
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace spiro::platform
