#include "core/held_folder.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "core/file_write_steps.h"

namespace spiro::core {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// Deeper than any real folder tree; a bound so that a broken file system cannot keep the walk going.
constexpr int kMostLevels = 4096;

FolderId id_of(const struct stat& st) {
    return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// A hidden name of the atomic writer's form (".writing." and six characters), which the stale-temporary
// removal knows.
std::string hidden_name() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name = ".writing.";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name;
}

// Gives the unnamed file `fd` a hidden name in the folder; returns the name, or nothing with errno set.
std::optional<std::string> name_unnamed_file(int fd, int folder) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hidden_name();
        if (::linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno == EEXIST) continue;
        // Without /proc: the same link by the descriptor itself (allowed to privileged programs only).
        if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Makes a hidden file of mode 0600 in the folder; returns its descriptor and name.
int create_hidden_file(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hidden_name();
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::optional<FolderId> folder_id(const std::filesystem::path& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return id_of(st);
}

HeldFolder::HeldFolder(const std::filesystem::path& folder) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), kFolderFlags);
    if (fd_ < 0) error_number_ = errno;
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<FolderId> HeldFolder::lineage() const {
    std::vector<FolderId> ids;
    if (fd_ < 0) return ids;
    int current = ::openat(fd_, ".", kFolderFlags);
    for (int level = 0; current >= 0 && level < kMostLevels; ++level) {
        struct stat st {};
        if (::fstat(current, &st) != 0) break;
        if (!ids.empty() && ids.back() == id_of(st)) break;  // the root is its own parent
        ids.push_back(id_of(st));
        const int parent = ::openat(current, "..", kFolderFlags);
        ::close(current);
        current = parent;
    }
    if (current >= 0) ::close(current);
    return ids;
}

namespace {

// A file of publish_together on its way into place.
struct Pending {
    int fd = -1;
    int folder = -1;
    std::string hidden;  // the hidden name while one is given (after an exchange: the replaced file's)
    bool replaced_kept = false;  // exchanged with the file it replaced, which now bears `hidden`
};

// Writes the file's bytes to a new file of mode 0600 in its folder, flushes it and gives it a hidden name.
std::optional<std::string> write_hidden(const FolderFile& file, Pending& p,
                                        const std::function<void()>& after_bytes) {
    if (!file.folder->is_open()) return write_failure(file.shown, file.folder->error_number());
    p.folder = file.folder->descriptor();
    p.fd = ::openat(p.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamed = p.fd >= 0;
    if (!unnamed) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return write_failure(file.shown, errno);
        std::string name;
        p.fd = create_hidden_file(p.folder, name);
        if (p.fd < 0) return write_failure(file.shown, errno);
        p.hidden = name;
    }
    ::fchmod(p.fd, 0600);  // the umask may have taken bits away; never more than 0600 until published
    if (!write_all(p.fd, file.bytes) || ::fsync(p.fd) != 0) return write_failure(file.shown, errno);
    if (after_bytes) after_bytes();
    if (unnamed) {
        const std::optional<std::string> given = name_unnamed_file(p.fd, p.folder);
        if (!given) return write_failure(file.shown, errno);
        p.hidden = *given;
    }
    return std::nullopt;
}

// Renames the hidden file to the file's name; returns 0 or the error number. With `keep_replaced`, a file or
// link under the name is exchanged with the new file where the file system can, so that it can be put back.
int rename_into_place(const FolderFile& file, Pending& p, bool keep_replaced) {
    struct stat st {};
    if (keep_replaced && ::fstatat(p.folder, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
        ::renameat2(p.folder, p.hidden.c_str(), p.folder, file.name.c_str(), RENAME_EXCHANGE) == 0) {
        p.replaced_kept = true;
        return 0;
    }
    if (::renameat(p.folder, p.hidden.c_str(), p.folder, file.name.c_str()) != 0) return errno;
    p.hidden.clear();
    return 0;
}

// Undoes rename_into_place: the replaced file back under the name (which removes the new one), or the new
// file removed.
void take_back(const FolderFile& file, Pending& p) {
    if (p.replaced_kept) {
        if (::renameat(p.folder, p.hidden.c_str(), p.folder, file.name.c_str()) == 0) p.hidden.clear();
    } else {
        ::unlinkat(p.folder, file.name.c_str(), 0);
    }
    p.replaced_kept = false;
}

// Removes what is left under hidden names and closes the files.
struct PendingFiles {
    std::vector<Pending> files;
    explicit PendingFiles(std::size_t count) : files(count) {}
    ~PendingFiles() {
        for (Pending& p : files) {
            if (!p.hidden.empty()) ::unlinkat(p.folder, p.hidden.c_str(), 0);
            if (p.fd >= 0) ::close(p.fd);
        }
    }
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;
};

}  // namespace

std::optional<std::string> publish_together(const std::vector<FolderFile>& files,
                                            const std::function<void()>& after_bytes) {
    PendingFiles pending(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto error = write_hidden(files[i], pending.files[i], after_bytes)) return error;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool last = i + 1 == files.size();
        if (const int why = rename_into_place(files[i], pending.files[i], !last)) {
            for (std::size_t j = i; j-- > 0;) take_back(files[j], pending.files[j]);
            return write_failure(files[i].shown, why);
        }
    }
    // Published: the replaced files go, and each file takes its permissions now (the descriptor still names
    // it, whatever the folder holds).
    for (std::size_t i = 0; i < files.size(); ++i) {
        Pending& p = pending.files[i];
        if (p.replaced_kept && ::unlinkat(p.folder, p.hidden.c_str(), 0) == 0) p.hidden.clear();
        ::fchmod(p.fd, files[i].final_mode & 07777);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Descriptor entries(::openat(pending.files[i].folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (entries.fd < 0 || (::fsync(entries.fd) != 0 && errno != EINVAL))
            return folder_flush_failure(files[i].shown, errno);
    }
    return std::nullopt;
}

}  // namespace spiro::core
