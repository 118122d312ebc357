/*
 * Holds the write loop and the two error messages that the whole-file writers share; both messages
 * give the path through platform::path_text and the reason through strerror.
 */
#include "core/file_write_steps.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"

namespace spiro::core {

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write moves the offset on by what was taken: 100 bytes with 60 written leaves
        // the next call 40 bytes, starting at offset 60.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string write_failure(const std::filesystem::path& file, int error_number) {
    return "Cannot write " + platform::path_text(file) + ": " + std::strerror(error_number);
}

std::string folder_flush_failure(const std::filesystem::path& file, int error_number) {
    return platform::path_text(file) + " was written, but its folder could not be flushed to disk (" +
           std::strerror(error_number) + "). The file is saved: it need not be saved again.";
}

}  // namespace spiro::core
