#pragma once
// The program's application object. An error that escapes a window handler (a slot, a timer, an event) is
// shown in the error box and ends that handler only: the event loop, and a test loop running inside it, go
// on, so the tests recorded but not yet saved are not lost with the program.
#include <QApplication>

#include "platform/messages.h"

namespace spiro::app {

class ProgramApplication : public QApplication {
  public:
    ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Where the errors are shown (none: written to the log only). The Shell sets it while it runs.
    static void report_errors_to(platform::Messages* messages);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The text of the error box for an error that ended a handler.
std::string handler_error_text(const std::string& what);

}  // namespace spiro::app
