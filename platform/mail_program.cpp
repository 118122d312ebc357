#include "platform/mail_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace spiro::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string in_quotes(std::string_view program) {
    return "\"" + std::string(program) + "\"";
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the whole program. The signal is
// blocked in this thread while the message is written, and one raised by the write is taken back.
class SigpipeGuard {
  public:
    SigpipeGuard() {
        sigemptyset(&pipe_set_);
        sigaddset(&pipe_set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_mask_);
    }
    ~SigpipeGuard() {
        if (!was_pending_) {
            const timespec no_wait{0, 0};
            while (sigtimedwait(&pipe_set_, nullptr, &no_wait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

  private:
    sigset_t pipe_set_{};
    sigset_t old_mask_{};
    bool was_pending_ = false;
};

// The program's output as the user is shown it: at most kMailOutputLines non-empty lines of at most
// kMailOutputLineLength characters, blanks at either end removed, control characters and malformed UTF-8
// replaced, so that nothing the program wrote can change how the message reads.
std::string shown_output(std::string_view raw) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t characters = 0;
    const auto finish_line = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        line.clear();
        characters = 0;
    };
    for (std::size_t i = 0; i < raw.size() && lines.size() < kMailOutputLines;) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '\n' || c == '\r') {
            finish_line();
            ++i;
            continue;
        }
        // One character: its UTF-8 sequence, or one byte that is no character.
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= raw.size() || (static_cast<unsigned char>(raw[i + k]) & 0xC0) != 0x80) length = 0;
        }
        std::string piece = length == 0 ? std::string("?") : std::string(raw.substr(i, length));
        if (length == 1 && (c < 0x20 || c == 0x7F)) piece = " ";
        i += length == 0 ? 1 : length;
        if (characters >= kMailOutputLineLength || (line.empty() && piece == " ")) continue;
        line += piece;
        ++characters;
    }
    finish_line();
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}

bool is_executable_file(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0;
}

// What the program wrote is read while the message is written and after, up to this many bytes; the rest
// is read and dropped so that the program never blocks on a full pipe.
constexpr std::size_t kOutputKeptBytes = 8192;

// Reads what is there now from the non-blocking `fd`. Returns false at its end or on an error.
bool read_available(int fd, std::string& kept) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = kOutputKeptBytes - std::min(kOutputKeptBytes, kept.size());
            kept.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace

std::optional<std::filesystem::path> find_default_mail_program(std::string_view path_variable,
                                                               std::span<const std::string_view> fallbacks) {
    std::size_t begin = 0;
    while (begin <= path_variable.size()) {
        const std::size_t end = std::min(path_variable.find(':', begin), path_variable.size());
        const std::filesystem::path folder(path_variable.substr(begin, end - begin));
        if (folder.is_absolute()) {
            const std::filesystem::path candidate = folder / kDefaultMailProgram;
            if (is_executable_file(candidate)) return candidate;
        }
        begin = end + 1;
    }
    for (const std::string_view fallback : fallbacks) {
        if (is_executable_file(fallback)) return std::filesystem::path(fallback);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_default_mail_program() {
    const char* path = std::getenv("PATH");
    return find_default_mail_program(path ? path : "");
}

MailProgramResult pipe_to_mail_program(std::string_view program, std::string_view message,
                                       std::chrono::milliseconds time_limit) {
    std::string name(program);
    if (name.empty()) {
        const std::optional<std::filesystem::path> found = find_default_mail_program();
        if (!found) {
            std::string places;
            for (const std::string_view fallback : kMailProgramFallbacks)
                places += ", nor " + std::string(fallback);
            return {1, "No mail program was found: there is no " + std::string(kDefaultMailProgram) +
                           " on the PATH" + places + ". The service settings can name one (mail_program).",
                    {}};
        }
        name = found->string();
    }
    const auto deadline = Clock::now() + time_limit;

    int input[2];   // the message, to the program's standard input
    int output[2];  // the program's standard output and error
    if (pipe2(input, O_CLOEXEC) != 0) {
        return {
            1, "The mail program " + in_quotes(name) + " could not be started: " + std::strerror(errno), {}};
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        const int error = errno;
        close(input[0]);
        close(input[1]);
        return {
            1, "The mail program " + in_quotes(name) + " could not be started: " + std::strerror(error), {}};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    // The child starts with no blocked signals and SIGPIPE at its default, whatever this program set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string arg0 = name;
    std::string option_i = "-i";
    std::string option_t = "-t";
    char* argv[] = {arg0.data(), option_i.data(), option_t.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp searches the PATH for a bare name and uses a name with a "/" as given; the argument list
    // goes to the program as it is, no shell reads it.
    const int spawn_error = posix_spawnp(&child, name.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(output[1]);
    if (spawn_error != 0) {
        close(input[1]);
        close(output[0]);
        return {
            1,
            "The mail program " + in_quotes(name) + " could not be started: " + std::strerror(spawn_error),
            {}};
    }

    // Writes the message and reads what the program says, both without blocking, until the message is
    // written and the program has ended (a program that leaves a helper holding its output open is not
    // waited for beyond its own end), or until the deadline.
    int write_error = 0;
    std::string said;
    int status = 0;
    bool ended = false;
    {
        SigpipeGuard guard;
        int to_program = input[1];
        int from_program = output[0];
        fcntl(to_program, F_SETFL, fcntl(to_program, F_GETFL) | O_NONBLOCK);
        fcntl(from_program, F_SETFL, fcntl(from_program, F_GETFL) | O_NONBLOCK);
        std::size_t written = 0;
        const auto stop_writing = [&](int error) {
            write_error = error;
            close(to_program);
            to_program = -1;
        };
        if (message.empty()) stop_writing(0);
        while (true) {
            if (to_program < 0) {
                const pid_t done = waitpid(child, &status, WNOHANG);
                // No child to wait for (its status was taken elsewhere) counts as ended with status 0.
                if (done == child || (done < 0 && errno != EINTR)) {
                    ended = true;
                    break;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                if (to_program >= 0) stop_writing(ETIMEDOUT);
                break;
            }
            pollfd fds[2];
            nfds_t count = 0;
            if (to_program >= 0) fds[count++] = {to_program, POLLOUT, 0};
            if (from_program >= 0) fds[count++] = {from_program, POLLIN, 0};
            // Once the message is written the program's end is looked for every few milliseconds.
            const int timeout =
                static_cast<int>(to_program >= 0 ? left.count() : std::min<long long>(left.count(), 5));
            if (count == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
                continue;
            }
            const int ready = poll(fds, count, timeout);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) {
                if (to_program >= 0) stop_writing(errno);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            for (nfds_t k = 0; k < count; ++k) {
                if (fds[k].revents == 0) continue;
                if (fds[k].fd == to_program) {
                    const ssize_t n = write(to_program, message.data() + written, message.size() - written);
                    if (n < 0 && errno != EINTR && errno != EAGAIN) {
                        stop_writing(errno);
                    } else if (n > 0) {
                        written += static_cast<std::size_t>(n);
                        if (written == message.size()) stop_writing(0);
                    }
                } else if (!read_available(from_program, said)) {
                    close(from_program);
                    from_program = -1;
                }
            }
        }
        if (to_program >= 0) close(to_program);
        if (from_program >= 0) {
            read_available(from_program, said);  // what the program wrote before it ended
            close(from_program);
        }
    }

    const std::string output_text = shown_output(said);
    const std::string it_said = output_text.empty() ? std::string() : " It said:\n" + output_text;
    if (!ended) {
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return {128 + SIGKILL,
                "The mail program " + in_quotes(name) + " did not finish in time and was stopped." + it_said,
                output_text};
    }
    if (WIFSIGNALED(status)) {
        return {128 + WTERMSIG(status),
                "The mail program " + in_quotes(name) + " was ended by signal " +
                    std::to_string(WTERMSIG(status)) + "." + it_said,
                output_text};
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0) {
        return {code,
                "The mail program " + in_quotes(name) + " refused the message (exit status " +
                    std::to_string(code) + ")." + it_said,
                output_text};
    }
    if (write_error != 0) {
        // The program ended well without reading the whole message: it cannot have sent it whole.
        return {1,
                "The mail program " + in_quotes(name) + " did not read the whole message: " +
                    std::strerror(write_error) + "." + it_said,
                output_text};
    }
    return {0, {}, output_text};
}

}  // namespace spiro::platform
