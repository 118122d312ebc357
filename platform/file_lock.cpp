/*
 * Takes a whole-file fcntl lock on an open file description, exclusive or shared, and keeps that
 * descriptor in fd_ for as long as the lock is held. lock_once makes one attempt and sorts its
 * result into four outcomes. try_acquire makes a single exclusive attempt. acquire and
 * acquire_shared both go through acquire_polling, which retries on Attempt::taken until the
 * polling limit. Every acquire first releases any lock this object already holds, so one FileLock
 * holds at most one descriptor.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"

namespace spiro::platform {

namespace {

// The outcome of one attempt: the lock is held, another holder has it, there is no lock file (shared only),
// or the error text.
enum class Attempt { held, taken, no_file, failed };

Attempt lock_once(const std::filesystem::path& lock_file, bool shared, int& held_fd, std::string& error) {
    // A shared open is read-only and has no O_CREAT, so a reader of a folder it cannot write still
    // works. An exclusive open creates the file with owner-only permissions. O_CLOEXEC keeps the
    // descriptor, and with it the lock, out of child processes.
    const int fd = shared ? ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC)
                          : ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Only a shared attempt treats a missing file as an outcome of its own. An exclusive open
        // creates the file, so ENOENT there is a real error.
        if (shared && errno == ENOENT) return Attempt::no_file;
        error = "Cannot open " + path_text(lock_file) + ": " + std::strerror(errno) + ".";
        return Attempt::failed;
    }
    struct flock whole {};
    whole.l_type = shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however the file grows
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        held_fd = fd;
        return Attempt::held;
    }
    // errno is saved because close may overwrite it before the checks below.
    const int error_number = errno;
    ::close(fd);
    // fcntl reports a conflicting lock as either EAGAIN or EACCES, and both mean that another
    // holder has it.
    if (error_number == EAGAIN || error_number == EACCES) return Attempt::taken;
    error = "Cannot lock " + path_text(lock_file) + ": " + std::strerror(error_number) + ".";
    return Attempt::failed;
}

}  // namespace

bool FileLock::try_acquire(const std::filesystem::path& lock_file, std::string& error) {
    release();
    return lock_once(lock_file, false, fd_, error) == Attempt::held;
}

std::optional<std::string> FileLock::acquire(const std::filesystem::path& lock_file, TimeService& time,
                                             const LockPolling& polling) {
    return acquire_polling(lock_file, time, polling, false);
}

std::optional<std::string> FileLock::acquire_shared(const std::filesystem::path& lock_file, TimeService& time,
                                                    const LockPolling& polling) {
    return acquire_polling(lock_file, time, polling, true);
}

std::optional<std::string> FileLock::acquire_polling(const std::filesystem::path& lock_file,
                                                     TimeService& time, const LockPolling& polling,
                                                     bool shared) {
    release();
    const Milliseconds start = time.elapsed();
    for (;;) {
        std::string error;
        switch (lock_once(lock_file, shared, fd_, error)) {
            case Attempt::held:
            case Attempt::no_file:
                // After no_file, fd_ is still -1, so the caller sees success with held() false.
                return std::nullopt;
            case Attempt::failed:
                return error;
            case Attempt::taken:
                break;
        }
        // Example: with a pause of 50 and a limit of 10000, roughly 200 attempts are made before
        // this message. The seconds shown are the limit divided by 1000 with the remainder
        // dropped, so 10000 shows as 10 and 2500 as 2.
        if (time.elapsed() - start >= polling.limit) {
            // Whether anything was changed is for the caller to say: it may have written before it locked.
            return "The consultation index is in use by another workstation (" + path_text(lock_file) +
                   " stayed locked for " + std::to_string(polling.limit.count() / 1000) + " s).";
        }
        time.sleep(polling.pause);
    }
}

void FileLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the description releases its lock
        fd_ = -1;
    }
}

}  // namespace spiro::platform
