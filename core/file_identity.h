#pragma once
// Which file a name held when the program read or wrote it. A file replaced through a temporary file and a
// rename is a new file (another inode, written at another time), so comparing identities tells whether the
// file under a name is still the one this workstation read, or another workstation's newer version.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace spiro::core {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    // The last change of the file's bytes (a rename leaves it as it is); with the size it tells apart a new
    // file that reuses a freed inode number.
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool known() const { return inode != 0; }
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identity_of(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                        static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// The identity of the entry a name holds now (a link itself, never what it leads to); nothing when the name
// holds nothing.
inline std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
    return identity_of(st);
}

// Whether two paths name one file (one device and inode), as a hard link or a case-insensitive file system
// makes them.
inline bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether the name holds anything (a link counts, whatever it leads to).
inline bool entry_exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found;
}

// The consultation file a record was last read from or written to, and what it was then.
struct FileOnDisk {
    std::filesystem::path path;
    FileIdentity identity;
};

}  // namespace spiro::core
