/*
 * Each question takes the front of the script, and each message is recorded with its answer before
 * the on_show watcher sees it.
 */
#include "platform/scripted_messages.h"

namespace spiro::platform {

namespace {
// Without a scripted answer, picks the declining choice: Cancel where offered, else No.
Answer cautious_answer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}
}  // namespace

Answer ScriptedMessages::show(MessageKind kind, const std::string& text, Buttons buttons) {
    Answer answer = Answer::Ok;
    // A plain OK message is no question: it takes no scripted answer and never counts as
    // unanswered.
    if (buttons != Buttons::Ok) {
        if (script_.empty()) {
            ++unanswered_;
            answer = cautious_answer(buttons);
        } else {
            answer = script_.front();
            script_.pop_front();
        }
    }
    shown_.push_back({kind, text, buttons, answer});
    if (on_show_) on_show_(shown_.back());
    return answer;
}

}  // namespace spiro::platform
