#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace spiro::core {

RegularFile::RegularFile(const std::filesystem::path& file) {
    // Without blocking, so that a FIFO in the file's place cannot hang the open; O_NOCTTY so that a terminal
    // never becomes the program's.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        const int error_number = errno;
        fail(error_number == ENOENT || error_number == ENOTDIR ? Status::missing : Status::failed,
             error_number, std::strerror(error_number));
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error_number = errno;
        fail(Status::failed, error_number, std::strerror(error_number));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(Status::failed, EISDIR, std::strerror(EISDIR));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(Status::failed, 0, "not a regular file");
        return;
    }
    status_ = Status::open;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RegularFile::fail(Status status, int error_number, std::string reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    status_ = status;
    error_number_ = error_number;
    reason_ = std::move(reason);
}

bool RegularFile::read(std::uint8_t* into, std::size_t count, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return false;
    while (got < count) {
        const ssize_t n = ::read(fd_, into + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error_number = errno;
            error_number_ = error_number;
            reason_ = std::strerror(error_number);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

RegularFileBytes read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
    RegularFileBytes result;
    RegularFile in(file);
    result.status = in.status();
    if (in.is_open()) {
        result.file_size = in.size();
        const std::uint64_t wanted = std::min<std::uint64_t>(in.size(), max_bytes);
        result.bytes.resize(static_cast<std::size_t>(wanted));
        std::size_t got = 0;
        if (in.read(result.bytes.data(), result.bytes.size(), got)) {
            result.bytes.resize(got);
            return result;
        }
        result.status = RegularFile::Status::failed;
        result.bytes.clear();
    }
    result.error_number = in.error_number();
    result.reason = in.reason();
    return result;
}

}  // namespace spiro::core
