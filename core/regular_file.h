#pragma once
// Opening a file that comes from outside the program for reading. Every reader goes through here, so that a
// FIFO, a device file or a folder in a file's place gives a clear error at once instead of hanging the reader
// for ever (a FIFO blocks its open and its reads) or feeding it endless bytes (/dev/zero).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace spiro::core {

// A folder held open so that the files named directly in it are opened relative to it (openat): a pass over
// the folder's files walks the folder's own path once rather than once a file.
class OpenFolder {
  public:
    // Holds `folder` when it can be opened as a folder; otherwise files are opened by their whole path.
    explicit OpenFolder(std::filesystem::path folder);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // The name of `file` within the folder when `file` is the folder's path, a separator and one name (as
    // `folder / name` gives it); otherwise nullptr.
    const char* name_of(const std::filesystem::path& file) const;
    int descriptor() const { return fd_; }

  private:
    std::filesystem::path folder_;
    int fd_ = -1;
};

// A file opened for reading: a regular file only, opened without blocking.
class RegularFile {
  public:
    enum class Status { open, missing, failed };

    // Opens `file`. A name that does not exist, or whose folder is not a folder, is `missing`; anything else
    // that is not a regular file, or cannot be opened, has `failed` with the reason.
    explicit RegularFile(const std::filesystem::path& file);
    // The same, opening a file named directly in `folder` relative to it.
    RegularFile(const OpenFolder& folder, const std::filesystem::path& file);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Status status() const { return status_; }
    bool is_open() const { return status_ == Status::open; }
    // The file's size when open.
    std::uint64_t size() const { return size_; }
    // Which file was opened (device, inode, size, modification time) when open.
    const FileIdentity& identity() const { return identity_; }
    // Why it is missing or failed, as the system says it ("No such file or directory", "Permission denied",
    // "Is a directory", "not a regular file", ...). Carries no file name.
    const std::string& reason() const { return reason_; }
    // The error number behind `reason` (0 for "not a regular file").
    int error_number() const { return error_number_; }

    // Reads up to `count` bytes from the current position into `into` (fewer only at the end of the file).
    // Returns false on a read error, with `reason` and `error_number` set.
    bool read(std::uint8_t* into, std::size_t count, std::size_t& got);

  private:
    // Takes the descriptor of an open() or openat() (negative on failure, with errno).
    void take(int fd);
    void fail(Status status, int error_number, std::string reason);

    int fd_ = -1;
    Status status_ = Status::failed;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
    int error_number_ = 0;
    std::string reason_;
};

// The first `max_bytes` bytes of a regular file (all of it when it is shorter), read through RegularFile.
struct RegularFileBytes {
    RegularFile::Status status = RegularFile::Status::failed;
    std::vector<std::uint8_t> bytes;
    std::uint64_t file_size = 0;
    int error_number = 0;
    std::string reason;  // as RegularFile::reason

    bool ok() const { return status == RegularFile::Status::open; }
};
RegularFileBytes read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

}  // namespace spiro::core
