#include "core/held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// An earlier file of this size or more is no file the program published; it is not kept for putting back.
constexpr std::size_t kMostKeptBytes = 1 << 20;

// What a file's name held before the new file took it, to be put back when a later file of the same
// publication cannot be named.
struct Earlier {
    enum class Kind { nothing, file, link, lost } kind = Kind::nothing;
    std::vector<std::uint8_t> bytes;  // a file's bytes, or a link's target
    mode_t mode = 0;
};

// A file of publish_together on its way into place.
struct Pending {
    int fd = -1;
    int folder = -1;
    std::string hidden;  // the hidden name while the new file has one
    Earlier earlier;     // what its name held, where it may have to be put back
};

// Links the unnamed file `fd` as `name` in the folder; returns 0 or the error number (EEXIST: the name is
// taken).
int link_unnamed(int fd, int folder, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without /proc: the same link by the descriptor itself (allowed to privileged programs only).
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

// Gives the unnamed file `fd` a hidden name in the folder; returns the name, or nothing with errno set.
std::optional<std::string> name_unnamed_file(int fd, int folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hidden_name();
        const int why = link_unnamed(fd, folder, name);
        if (why == 0) return name;
        if (why != EEXIST) {
            errno = why;
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

// What the folder holds under `name` now: a regular file the program can read (bytes and mode), a link
// (its target), nothing, or something it could not keep.
Earlier read_earlier(int folder, const std::string& name) {
    Earlier e;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        e.kind = errno == ENOENT ? Earlier::Kind::nothing : Earlier::Kind::lost;
        return e;
    }
    e.kind = Earlier::Kind::lost;
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (n > 0 && static_cast<std::size_t>(n) < target.size()) {
            e.bytes.assign(target.begin(), target.begin() + n);
            e.kind = Earlier::Kind::link;
        }
        return e;
    }
    // Never blocks on a FIFO put there meanwhile, and reads a regular file only.
    Descriptor in(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return e;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return e;
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() >= kMostKeptBytes) return e;
    }
    e.bytes = std::move(bytes);
    e.mode = st.st_mode & 0777;
    e.kind = Earlier::Kind::file;
    return e;
}

// Writes the file's bytes to a new file in its folder, gives it its final mode and flushes it: an unnamed file
// (O_TMPFILE) where the file system has them, otherwise a hidden file of mode 0600 until its bytes are all
// there.
std::optional<std::string> write_unnamed(const FolderFile& file, Pending& p) {
    if (!file.folder->is_open()) return write_failure(file.shown, file.folder->error_number());
    p.folder = file.folder->descriptor();
    p.fd = ::openat(p.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (p.fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return write_failure(file.shown, errno);
        std::string name;
        p.fd = create_hidden_file(p.folder, name);
        if (p.fd < 0) return write_failure(file.shown, errno);
        p.hidden = name;
        ::fchmod(p.fd, 0600);  // the umask may have taken bits away; never more than 0600 while partial
    }
    if (!write_all(p.fd, file.bytes)) return write_failure(file.shown, errno);
    // A folder that keeps no modes (a Windows share) refuses the change; the file is written all the same.
    ::fchmod(p.fd, file.final_mode & 07777);
    if (::fsync(p.fd) != 0) return write_failure(file.shown, errno);
    return std::nullopt;
}

// Gives the written file its name; returns 0 or the error number. A free name is linked straight to the
// unnamed file; a name that is taken is replaced by a rename from a hidden name, given just before. With
// `keep_earlier`, what the name held is read first, so that it can be put back.
int name_file(const FolderFile& file, Pending& p, bool keep_earlier) {
    if (p.hidden.empty()) {
        const int why = link_unnamed(p.fd, p.folder, file.name);
        if (why != EEXIST) return why;  // named, or failed; a taken name goes on below
    }
    if (keep_earlier) p.earlier = read_earlier(p.folder, file.name);
    if (p.hidden.empty()) {
        const std::optional<std::string> given = name_unnamed_file(p.fd, p.folder);
        if (!given) return errno;
        p.hidden = *given;
    }
    if (::renameat(p.folder, p.hidden.c_str(), p.folder, file.name.c_str()) != 0) return errno;
    p.hidden.clear();
    return 0;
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

// Puts the link to `target` back under `name`, made under a hidden name and renamed over the new file.
bool put_back_link(int folder, const std::string& name, const std::vector<std::uint8_t>& target_bytes) {
    const std::string target(target_bytes.begin(), target_bytes.end());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = hidden_name();
        if (::symlinkat(target.c_str(), folder, hidden.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::renameat(folder, hidden.c_str(), folder, name.c_str()) == 0) return true;
        ::unlinkat(folder, hidden.c_str(), 0);
        return false;
    }
    return false;
}

// Undoes name_file: what the name held before is put back over the new file (a new file of the same bytes
// and mode, written as the new files are, or the same link); where there was nothing, or the earlier file
// could not be read or put back, the new file is removed.
void take_back(const FolderFile& file, const Pending& p) {
    const Earlier& e = p.earlier;
    bool put_back = false;
    if (e.kind == Earlier::Kind::file) {
        const FolderFile copy{file.folder, file.name, file.shown, e.bytes, e.mode};
        PendingFiles again(1);
        put_back = !write_unnamed(copy, again.files[0]) && name_file(copy, again.files[0], false) == 0;
    } else if (e.kind == Earlier::Kind::link) {
        put_back = put_back_link(p.folder, file.name, e.bytes);
    }
    if (!put_back) ::unlinkat(p.folder, file.name.c_str(), 0);
}

}  // namespace

std::optional<std::string> publish_together(const std::vector<FolderFile>& files,
                                            const std::function<void()>& after_bytes) {
    PendingFiles pending(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto error = write_unnamed(files[i], pending.files[i])) return error;
        if (after_bytes) after_bytes();
    }
    // Each file is whole, flushed and at its final mode before it has a name; the last is named last.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool last = i + 1 == files.size();
        if (const int why = name_file(files[i], pending.files[i], !last)) {
            for (std::size_t j = i; j-- > 0;) take_back(files[j], pending.files[j]);
            return write_failure(files[i].shown, why);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Descriptor entries(::openat(pending.files[i].folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (entries.fd < 0 || (::fsync(entries.fd) != 0 && errno != EINVAL))
            return folder_flush_failure(files[i].shown, errno);
    }
    return std::nullopt;
}

}  // namespace spiro::core
