#pragma once
// The test implementation of Messages: it records every message shown and answers questions from a script.
// A question asked when the script is empty gets the cautious answer (No, or Cancel) and is counted, so a
// test sees an unexpected question instead of hanging on a dialog.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace spiro::platform {

class ScriptedMessages : public Messages {
  public:
    struct Shown {
        MessageKind kind;
        std::string text;
        Buttons buttons;
        Answer answer;
    };

    // Called with each message as it is shown: what a test sees on the screen while the message is up.
    void on_show(std::function<void(const Shown&)> look) { on_show_ = std::move(look); }
    // Queues the answer for the next question (a message with more than an OK button).
    void answer_next(Answer answer) { script_.push_back(answer); }

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;

    const std::vector<Shown>& shown() const { return shown_; }
    int unanswered_questions() const { return unanswered_; }
    int pending_answers() const { return static_cast<int>(script_.size()); }
    void clear() {
        shown_.clear();
        script_.clear();
        unanswered_ = 0;
        on_show_ = nullptr;
    }

  private:
    std::deque<Answer> script_;
    std::vector<Shown> shown_;
    int unanswered_ = 0;
    std::function<void(const Shown&)> on_show_;
};

}  // namespace spiro::platform
