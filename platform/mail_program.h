#pragma once
// Hands a built message (mail_message.h) to a sendmail-compatible program: the program is started with the
// argument list "-i -t" and no shell, reads the message on its standard input and takes the recipients from
// its headers, so nothing typed by a user ever reaches its command line.
#include <chrono>
#include <string>
#include <string_view>

namespace spiro::platform {

// The program used when none is configured; found on the PATH.
inline constexpr std::string_view kDefaultMailProgram = "sendmail";

// A program that has not taken the whole message and exited within this long is stopped and counts as
// failed, so that a hung mail program cannot hold the program for ever.
inline constexpr std::chrono::seconds kMailProgramTimeLimit{60};

struct MailProgramResult {
    // 0 when the program took the message; 1 when no mail program could be started (or it ended without
    // reading the whole message); otherwise the program's exit status (128 + the signal number when a
    // signal ended it or it was stopped at the time limit).
    int code = 0;
    std::string problem;  // what went wrong, for the user; empty when code is 0
};

// Starts `program` (a path, or a name searched on the PATH; empty means kDefaultMailProgram) with "-i -t",
// writes `message` to its standard input, closes it and waits for the program to end.
MailProgramResult pipe_to_mail_program(std::string_view program, std::string_view message,
                                       std::chrono::milliseconds time_limit = kMailProgramTimeLimit);

}  // namespace spiro::platform
