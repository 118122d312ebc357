#include "platform/mail_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace spiro::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string quoted(std::string_view program) {
    return "\"" + std::string(program) + "\"";
}

// Writes everything to the non-blocking pipe `fd` before `deadline`. Returns an errno value, ETIMEDOUT for
// the deadline, or 0.
int write_all(int fd, std::string_view data, Clock::time_point deadline) {
    std::size_t written = 0;
    while (written < data.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return ETIMEDOUT;
        pollfd out{fd, POLLOUT, 0};
        const int ready = poll(&out, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return errno;
        if (ready == 0) return ETIMEDOUT;
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return errno;
        written += static_cast<std::size_t>(n);
    }
    return 0;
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

// Waits for `child` until `deadline`; then stops it. Returns the wait status, and whether it was stopped.
int wait_for(pid_t child, Clock::time_point deadline, bool& stopped) {
    int status = 0;
    while (true) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return status;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stopped = true;
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

MailProgramResult pipe_to_mail_program(std::string_view program, std::string_view message,
                                       std::chrono::milliseconds time_limit) {
    const std::string name(program.empty() ? kDefaultMailProgram : program);
    const auto deadline = Clock::now() + time_limit;

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return {1, "The mail program " + quoted(name) + " could not be started: " + std::strerror(errno)};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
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
    close(pipe_fds[0]);
    if (spawn_error != 0) {
        close(pipe_fds[1]);
        return {1,
                "The mail program " + quoted(name) + " could not be started: " + std::strerror(spawn_error)};
    }

    int write_error = 0;
    {
        SigpipeGuard guard;
        fcntl(pipe_fds[1], F_SETFL, fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
        write_error = write_all(pipe_fds[1], message, deadline);
        close(pipe_fds[1]);
    }

    bool stopped = false;
    const int status = wait_for(child, write_error == ETIMEDOUT ? Clock::now() : deadline, stopped);
    if (stopped) {
        return {128 + SIGKILL,
                "The mail program " + quoted(name) + " did not finish in time and was stopped."};
    }
    if (WIFSIGNALED(status)) {
        return {128 + WTERMSIG(status), "The mail program " + quoted(name) + " was ended by signal " +
                                            std::to_string(WTERMSIG(status)) + "."};
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0) {
        return {code, "The mail program " + quoted(name) + " refused the message (exit status " +
                          std::to_string(code) + ")."};
    }
    if (write_error != 0) {
        // The program ended well without reading the whole message: it cannot have sent it whole.
        return {1, "The mail program " + quoted(name) +
                       " did not read the whole message: " + std::strerror(write_error)};
    }
    return {0, {}};
}

}  // namespace spiro::platform
