#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"

namespace spiro::platform {

bool FileLock::try_acquire(const std::filesystem::path& lock_file, std::string& error) {
    release();
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "Cannot open " + path_text(lock_file) + ": " + std::strerror(errno) + ".";
        return false;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however the file grows
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        fd_ = fd;
        return true;
    }
    const int error_number = errno;
    ::close(fd);
    if (error_number != EAGAIN && error_number != EACCES) {
        error = "Cannot lock " + path_text(lock_file) + ": " + std::strerror(error_number) + ".";
    }
    return false;
}

std::optional<std::string> FileLock::acquire(const std::filesystem::path& lock_file, TimeService& time,
                                             const LockPolling& polling) {
    const Milliseconds start = time.elapsed();
    for (;;) {
        std::string error;
        if (try_acquire(lock_file, error)) return std::nullopt;
        if (!error.empty()) return error;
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
