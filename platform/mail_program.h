#pragma once
// Hands a built message (mail_message.h) to a sendmail-compatible program: the program is started with the
// argument list "-i -t" and no shell, reads the message on its standard input and takes the recipients from
// its headers, so nothing typed by a user ever reaches its command line.
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace spiro::platform {

// The program used when none is configured: "sendmail" in a folder of the PATH, else the first of
// kMailProgramFallbacks that exists. A clinic's ordinary user has no /usr/sbin on the PATH, where the
// system's sendmail usually lives.
inline constexpr std::string_view kDefaultMailProgram = "sendmail";
inline constexpr std::array<std::string_view, 2> kMailProgramFallbacks = {"/usr/sbin/sendmail",
                                                                          "/usr/lib/sendmail"};

// What a failed program wrote on its standard output and error is kept up to this many lines (each cut to
// kMailOutputLineLength characters) for the message shown.
inline constexpr std::size_t kMailOutputLines = 5;
inline constexpr std::size_t kMailOutputLineLength = 200;

// A program that has not taken the whole message and exited within this long is stopped and counts as
// failed, so that a hung mail program cannot hold the program for ever.
inline constexpr std::chrono::seconds kMailProgramTimeLimit{60};

struct MailProgramResult {
    // 0 when the program took the message; 1 when no mail program could be started (or it ended without
    // reading the whole message); otherwise the program's exit status (128 + the signal number when a
    // signal ended it or it was stopped at the time limit).
    int code = 0;
    // What went wrong, for the user (UTF-8), with the first lines the program wrote when it wrote any;
    // empty when code is 0.
    std::string problem;
    // The first lines the program wrote on its standard output and error (UTF-8, control characters
    // replaced by blanks, lines joined by LF), whether or not it failed.
    std::string output;
};

// The default program: the first executable regular file named kDefaultMailProgram in a folder of
// `path_variable` (folders separated by ":"; an empty or relative entry is skipped, so that the folder the
// program was started from never supplies it), else the first executable regular file of `fallbacks`.
// Nothing when there is none.
std::optional<std::filesystem::path> find_default_mail_program(
    std::string_view path_variable, std::span<const std::string_view> fallbacks = kMailProgramFallbacks);
// The same for this process's PATH.
std::optional<std::filesystem::path> find_default_mail_program();

// Starts `program` (a path, or a name searched on the PATH; empty means the default program above) with
// "-i -t", writes `message` to its standard input, closes it and waits for the program to end. Its standard
// output and error are read meanwhile (the first lines kept).
MailProgramResult pipe_to_mail_program(std::string_view program, std::string_view message,
                                       std::chrono::milliseconds time_limit = kMailProgramTimeLimit);

}  // namespace spiro::platform
