/*
 * Wraps Qt's event delivery so that an exception escaping a handler is logged, shown in the error
 * box when a target is set, and then treated as an unhandled event.
 */
#include "app/program_application.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/cp1252.h"

namespace spiro::app {

namespace {
// While this is null, errors reach the log only.
platform::Messages* error_messages = nullptr;
}  // namespace

void ProgramApplication::report_errors_to(platform::Messages* messages) {
    error_messages = messages;
}

std::string handler_error_text(const std::string& what) {
    return "The last action stopped with an error: " + platform::utf8_to_cp1252(what) +
           ". The program goes on; save the recorded tests.";
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    std::optional<std::string> what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        what = "not enough memory";
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "unknown error";
    }
    // Shown once the exception is done with: the box runs an event loop of its own.
    qWarning("a handler stopped: %s", what->c_str());
    if (error_messages != nullptr) error_messages->error(handler_error_text(*what));
    // False marks the event as not handled; the event loop continues.
    return false;
}

}  // namespace spiro::app
