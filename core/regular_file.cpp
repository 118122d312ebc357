#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace spiro::core {

namespace {
// Without blocking, so that a FIFO in the file's place cannot hang the open; O_NOCTTY so that a terminal
// never becomes the program's.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}  // namespace

OpenFolder::OpenFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    // O_PATH: only a handle to name files from, so a folder that may be searched but not read still serves.
    if (!folder_.empty()) fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

const char* OpenFolder::name_of(const std::filesystem::path& file) const {
    if (fd_ < 0) return nullptr;
    const std::string& folder = folder_.native();
    const std::string& whole = file.native();
    if (whole.size() <= folder.size() || whole.compare(0, folder.size(), folder) != 0) return nullptr;
    std::size_t start = folder.size();
    if (folder.back() != '/') {
        if (whole[start] != '/') return nullptr;
        ++start;
    }
    // One name: not empty and without a separator, so that the file lies directly in the folder.
    if (start == whole.size() || whole.find('/', start) != std::string::npos) return nullptr;
    return whole.c_str() + start;
}

RegularFile::RegularFile(const std::filesystem::path& file) {
    take(::open(file.c_str(), kReadFlags));
}

RegularFile::RegularFile(const OpenFolder& folder, const std::filesystem::path& file) {
    const char* name = folder.name_of(file);
    take(name != nullptr ? ::openat(folder.descriptor(), name, kReadFlags)
                         : ::open(file.c_str(), kReadFlags));
}

void RegularFile::take(int fd) {
    fd_ = fd;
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
    identity_ = identity_of(st);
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

namespace {
// A file larger than this is read through a reused buffer of this size rather than straight into the result.
constexpr std::size_t kChunkBytes = 128 * 1024;

// Reads up to `wanted` bytes of `in` into `bytes` (fewer only at the end of the file). A large file goes
// through a small buffer that stays in the processor's cache and is appended to `bytes`, so that `bytes` is
// written once: growing it to `wanted` first would fill megabytes with zeros only to overwrite them.
bool read_into(RegularFile& in, std::size_t wanted, std::vector<std::uint8_t>& bytes) {
    std::size_t got = 0;
    if (wanted <= kChunkBytes) {
        bytes.resize(wanted);
        if (!in.read(bytes.data(), wanted, got)) return false;
        bytes.resize(got);
        return true;
    }
    bytes.reserve(wanted);
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kChunkBytes]);
    while (bytes.size() < wanted) {
        const std::size_t count = std::min(kChunkBytes, wanted - bytes.size());
        if (!in.read(chunk.get(), count, got)) return false;
        bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
        if (got < count) break;  // the end of the file
    }
    return true;
}
}  // namespace

RegularFileBytes read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
    RegularFileBytes result;
    RegularFile in(file);
    result.status = in.status();
    if (in.is_open()) {
        result.file_size = in.size();
        const std::uint64_t wanted = std::min<std::uint64_t>(in.size(), max_bytes);
        if (read_into(in, static_cast<std::size_t>(wanted), result.bytes)) return result;
        result.status = RegularFile::Status::failed;
        result.bytes.clear();
    }
    result.error_number = in.error_number();
    result.reason = in.reason();
    return result;
}

}  // namespace spiro::core
