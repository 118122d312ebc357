/*
 * Tells whether a name opens for reading and is not a folder, without reading from it.
 */
#include "core/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spiro::core {

bool file_exists(const std::filesystem::path& file) {
    if (file.empty()) return false;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace spiro::core
