#pragma once
// Faults for the failure paths of file work that hold for every user, the superuser included, so that those
// paths are tested wherever the suite runs (CI runs it as root, whom file modes do not bind).
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

namespace spiro::test {

// While it lives, the calling thread has no capability that overrides file modes (reading, searching and
// writing against the mode bits, acting as a file's owner), so a file of mode 0 or a folder of mode 0500
// refuses the superuser as it refuses anyone. For other users it changes nothing. The file work under test
// runs on the calling thread; the capabilities stay permitted and come back when the guard ends.
class WithoutFileModeOverride {
  public:
    WithoutFileModeOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        constexpr std::uint32_t kOverrides =
            (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~kOverrides;
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutFileModeOverride() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileModeOverride(const WithoutFileModeOverride&) = delete;
    WithoutFileModeOverride& operator=(const WithoutFileModeOverride&) = delete;

    // False when the capabilities could not be changed (then the superuser still overrides file modes).
    bool active() const { return active_ || ::geteuid() != 0; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// While it lives, no file of this process may grow beyond `bytes`: a write past it fails with EFBIG (the
// signal that would end the process is ignored). The limit binds the superuser too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
    bool active_ = false;
};

// What a reader may find in a file's place instead of a file: a FIFO (its open and its reads block for
// ever), a folder, and a link to /dev/zero (endless zeros).
enum class NotAFile { fifo, folder, endless };
inline constexpr NotAFile kNotAFile[] = {NotAFile::fifo, NotAFile::folder, NotAFile::endless};

inline const char* describe(NotAFile kind) {
    switch (kind) {
        case NotAFile::fifo:
            return "a FIFO";
        case NotAFile::folder:
            return "a folder";
        case NotAFile::endless:
            return "a link to /dev/zero";
    }
    return "";
}

// Puts `kind` at `path` (which must not exist yet).
inline void put_not_a_file(const std::filesystem::path& path, NotAFile kind) {
    switch (kind) {
        case NotAFile::fifo:
            ::mkfifo(path.c_str(), 0600);
            break;
        case NotAFile::folder:
            std::filesystem::create_directory(path);
            break;
        case NotAFile::endless:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
    }
}

}  // namespace spiro::test
