#include "core/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <limits>
#include <utility>

#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {
std::string failure(const std::filesystem::path& file, int error_number) {
    return "Cannot write " + platform::path_text(file) + ": " + std::strerror(error_number);
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The process's umask, read from /proc so that it is never changed (other threads may create files).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;  // the usual one, when /proc does not say
}

std::optional<std::string> replace_through_temporary(const std::filesystem::path& file,
                                                     const std::vector<std::uint8_t>& bytes, NewFileMode mode,
                                                     bool flush) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // A short name of its own, so that the longest legal target name still has a legal temporary beside it.
    std::string temp = (folder / ".writing.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());  // mkstemp creates the file with mode 0600
    if (fd < 0) return failure(file, errno);

    // An existing file keeps its permissions.
    struct stat old_stat {};
    if (mode == NewFileMode::owner_only_always) {
        ::fchmod(fd, 0600);
    } else if (::stat(file.c_str(), &old_stat) == 0) {
        ::fchmod(fd, old_stat.st_mode & 07777);
    } else if (mode == NewFileMode::ordinary) {
        ::fchmod(fd, 0666 & ~current_umask());
    }

    if (!write_all(fd, bytes) || (flush && ::fsync(fd) != 0)) {
        const int error_number = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failure(file, error_number);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temp.c_str());
        return failure(file, error_number);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> write_file_atomically(const std::filesystem::path& file,
                                                 const std::vector<std::uint8_t>& bytes, NewFileMode mode) {
    return replace_through_temporary(file, bytes, mode, true);
}

std::optional<std::string> write_derived_file_atomically(const std::filesystem::path& file,
                                                         const std::vector<std::uint8_t>& bytes,
                                                         NewFileMode mode) {
    return replace_through_temporary(file, bytes, mode, false);
}

bool create_owner_only_file(const std::filesystem::path& file) {
    // O_EXCL: never touches a file that exists, nor follows a link put in its place.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& file) {
    RegularFileBytes read = read_regular_file(file, std::numeric_limits<std::size_t>::max());
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

std::optional<std::string> rename_no_replace(const std::filesystem::path& from,
                                             const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        return "Cannot rename " + platform::path_text(from) + " to " + platform::path_text(to) + ": " +
               std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace spiro::core
