#pragma once
// Messages shown as real, modal message boxes titled "Spirometer".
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
