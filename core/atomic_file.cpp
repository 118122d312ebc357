#include "core/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "core/file_write_steps.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {
// The process's umask, read from /proc so that it is never changed (other threads may create files).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;  // the usual one, when /proc does not say
}

// Flushes the folder's entries, so that a rename that published a file survives a power cut. A file system
// that cannot flush a folder (EINVAL) has nothing to flush.
std::optional<std::string> flush_folder(const std::filesystem::path& folder,
                                        const std::filesystem::path& file) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return folder_flush_failure(file, errno);
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    const int error_number = errno;
    ::close(fd);
    if (flushed) return std::nullopt;
    return folder_flush_failure(file, error_number);
}

PublishResult refused(PublishOutcome outcome, std::string error) {
    PublishResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

PublishResult taken(const std::filesystem::path& file) {
    return refused(PublishOutcome::name_taken, platform::path_text(file) + " exists.");
}

PublishResult changed(const std::filesystem::path& file) {
    return refused(PublishOutcome::file_changed, platform::path_text(file) +
                                                     " is no longer the file this workstation read: another "
                                                     "workstation has saved it since.");
}

// Publishes `temp` under `file` only when the name holds nothing. The temporary is gone afterwards.
PublishResult publish_without_replacing(const std::string& temp, const std::filesystem::path& file,
                                        bool name_taken_is_change) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0)
        return PublishResult{PublishOutcome::published, {}, {}};
    int error_number = errno;
    if (error_number == EINVAL) {
        // A file system without the no-replace rename: a hard link is never made over a taken name either.
        if (::link(temp.c_str(), file.c_str()) == 0) {
            ::unlink(temp.c_str());
            return PublishResult{PublishOutcome::published, {}, {}};
        }
        error_number = errno;
    }
    ::unlink(temp.c_str());
    if (error_number == EEXIST) return name_taken_is_change ? changed(file) : taken(file);
    return refused(PublishOutcome::failed, write_failure(file, error_number));
}

// Publishes `temp` under `file` in place of the file `expected` identifies, and of no other. The two names
// are exchanged in one step; when the file that came out is not the one expected (another workstation
// published its version meanwhile) they are exchanged back, so that file keeps its name.
PublishResult publish_over_known(const std::string& temp, const std::filesystem::path& file,
                                 const FileIdentity& expected) {
    if (!expected.known()) return publish_without_replacing(temp, file, true);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) {
        const int error_number = errno;
        if (error_number == ENOENT) return publish_without_replacing(temp, file, true);
        if (error_number == EINVAL) {
            // A file system without the exchange: the check and the rename follow each other closely.
            const std::optional<FileIdentity> now = identity_of(file);
            if (!now) return publish_without_replacing(temp, file, true);
            if (*now != expected) {
                ::unlink(temp.c_str());
                return changed(file);
            }
            if (::rename(temp.c_str(), file.c_str()) == 0)
                return PublishResult{PublishOutcome::published, {}, {}};
        }
        const int rename_error = errno;
        ::unlink(temp.c_str());
        return refused(PublishOutcome::failed, write_failure(file, rename_error));
    }
    const std::optional<FileIdentity> came_out = identity_of(std::filesystem::path(temp));
    if (came_out && *came_out == expected) {
        ::unlink(temp.c_str());
        return PublishResult{PublishOutcome::published, {}, {}};
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());
        return changed(file);
    }
    // Both files are kept: the other workstation's under the temporary name, where the Database Fix's
    // stale-temporary removal would find it; say where.
    return refused(PublishOutcome::failed, platform::path_text(file) +
                                               " was saved by another workstation meanwhile; its version is "
                                               "now " +
                                               platform::path_text(std::filesystem::path(temp)) +
                                               " and must be renamed back by hand: " + std::strerror(errno));
}

PublishResult write_and_publish(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                                NewFileMode mode, bool flush, const PublishRule& rule) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // A short name of its own, so that the longest legal target name still has a legal temporary beside it.
    std::string temp = (folder / ".writing.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());  // mkstemp creates the file with mode 0600
    if (fd < 0) return refused(PublishOutcome::failed, write_failure(file, errno));

    // An existing file keeps its permissions.
    struct stat old_stat {};
    if (mode == NewFileMode::owner_only_always) {
        ::fchmod(fd, 0600);
    } else if (::stat(file.c_str(), &old_stat) == 0) {
        ::fchmod(fd, old_stat.st_mode & 07777);
    } else if (mode == NewFileMode::ordinary) {
        ::fchmod(fd, 0666 & ~current_umask());
    }

    struct stat written {};
    if (!write_all(fd, bytes) || (flush && ::fsync(fd) != 0) || ::fstat(fd, &written) != 0) {
        const int error_number = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return refused(PublishOutcome::failed, write_failure(file, error_number));
    }
    if (::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(temp.c_str());
        return refused(PublishOutcome::failed, write_failure(file, error_number));
    }
    if (rule.before_publish) rule.before_publish();

    PublishResult result;
    switch (rule.how) {
        case Publish::replace:
            if (::rename(temp.c_str(), file.c_str()) != 0) {
                const int error_number = errno;
                ::unlink(temp.c_str());
                return refused(PublishOutcome::failed, write_failure(file, error_number));
            }
            result.outcome = PublishOutcome::published;
            break;
        case Publish::no_replace:
            result = publish_without_replacing(temp, file, false);
            break;
        case Publish::replace_known:
            result = publish_over_known(temp, file, rule.expected);
            break;
    }
    if (!result.ok()) return result;
    result.published = identity_of(written);
    if (flush) {
        if (auto problem = flush_folder(folder, file)) {
            result.outcome = PublishOutcome::published_unflushed;
            result.error = std::move(*problem);
        }
    }
    return result;
}
}  // namespace

PublishResult publish_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                           NewFileMode mode, const PublishRule& rule) {
    return write_and_publish(file, bytes, mode, true, rule);
}

std::optional<std::string> write_file_atomically(const std::filesystem::path& file,
                                                 const std::vector<std::uint8_t>& bytes, NewFileMode mode) {
    PublishResult result = write_and_publish(file, bytes, mode, true, PublishRule{});
    if (result.ok()) return std::nullopt;
    return std::move(result.error);
}

std::optional<std::string> write_derived_file_atomically(const std::filesystem::path& file,
                                                         const std::vector<std::uint8_t>& bytes,
                                                         NewFileMode mode) {
    PublishResult result = write_and_publish(file, bytes, mode, false, PublishRule{});
    if (result.ok()) return std::nullopt;
    return std::move(result.error);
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
