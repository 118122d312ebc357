#include "core/held_folder.h"

#include <fcntl.h>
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

std::optional<std::string> publish_in_folder(const HeldFolder& folder, const std::string& name,
                                             const std::filesystem::path& shown,
                                             const std::vector<std::uint8_t>& bytes, mode_t final_mode,
                                             const std::function<void()>& after_bytes) {
    if (!folder.is_open()) return write_failure(shown, folder.error_number());
    const int dir = folder.descriptor();
    std::string hidden;
    Descriptor file(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    const bool unnamed = file.fd >= 0;
    if (!unnamed) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return write_failure(shown, errno);
        file.fd = create_hidden_file(dir, hidden);
        if (file.fd < 0) return write_failure(shown, errno);
    }
    ::fchmod(file.fd, 0600);  // the umask may have taken bits away; never more than 0600 until published
    const auto give_up = [&](int error_number) {
        if (!hidden.empty()) ::unlinkat(dir, hidden.c_str(), 0);
        return write_failure(shown, error_number);
    };
    if (!write_all(file.fd, bytes) || ::fsync(file.fd) != 0) return give_up(errno);
    if (after_bytes) after_bytes();
    if (unnamed) {
        const std::optional<std::string> given = name_unnamed_file(file.fd, dir);
        if (!given) return give_up(errno);
        hidden = *given;
    }
    if (::renameat(dir, hidden.c_str(), dir, name.c_str()) != 0) return give_up(errno);
    hidden.clear();
    // Published: the file takes its permissions now (the descriptor still names it, whatever the folder
    // holds).
    ::fchmod(file.fd, final_mode & 07777);
    Descriptor entries(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries.fd < 0 || (::fsync(entries.fd) != 0 && errno != EINVAL))
        return folder_flush_failure(shown, errno);
    return std::nullopt;
}

}  // namespace spiro::core
