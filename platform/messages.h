#pragma once
// Every message and question the program puts to the user goes through this one small interface: the
// windows show real message boxes (ui/message_boxes.h), tests script the answers (scripted_messages.h).
// Texts are Windows-1252 bytes, like every text of the program; the implementation converts them for display.
#include <string>

namespace spiro::platform {

enum class MessageKind { Warning, Error, Information, Confirmation };

// Which buttons a message offers.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

enum class Answer { Ok, Cancel, Yes, No };

class Messages {
  public:
    virtual ~Messages() = default;
    virtual Answer show(MessageKind kind, const std::string& text, Buttons buttons) = 0;

    void warning(const std::string& text) { show(MessageKind::Warning, text, Buttons::Ok); }
    void error(const std::string& text) { show(MessageKind::Error, text, Buttons::Ok); }
    void information(const std::string& text) { show(MessageKind::Information, text, Buttons::Ok); }
    // A question with Yes and No; true for Yes.
    bool ask_yes_no(MessageKind kind, const std::string& text) {
        return show(kind, text, Buttons::YesNo) == Answer::Yes;
    }
    // A confirmation with OK and Cancel; true for OK.
    bool confirm(const std::string& text) {
        return show(MessageKind::Confirmation, text, Buttons::OkCancel) == Answer::Ok;
    }
};

}  // namespace spiro::platform
