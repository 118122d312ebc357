#include "core/database_backup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "core/regular_file.h"
#include "core/stale_temporaries.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {

constexpr int kTests = 0;
constexpr int kReports = 1;
constexpr int kDataFolder = 2;
constexpr int kCalibrations = 3;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const std::filesystem::path& source_folder(const BackupSources& sources, int source) {
    switch (source) {
        case kTests:
            return sources.tests_folder;
        case kReports:
            return sources.reports_folder;
        case kCalibrations:
            return sources.calibrations_folder;
        default:
            return sources.data_folder;
    }
}

enum class CopyOutcome { copied, exists, exists_differing, failed };

std::string system_error(const std::filesystem::path& file, int error_number) {
    return platform::path_text(file) + ": " + std::strerror(error_number);
}

// Copies the open source into a new hidden file (mode 0600) beside `to` and flushes it. Returns the hidden
// file's path, or nothing with `error` set (no hidden file is left then).
std::optional<std::filesystem::path> copy_to_temporary(RegularFile& in, const std::filesystem::path& from,
                                                       const std::filesystem::path& to,
                                                       const std::function<void()>& after_bytes,
                                                       std::string& error) {
    std::string temp = (to.parent_path() / ".writing.XXXXXX").string();
    const int out = ::mkstemp(temp.data());  // mode 0600, a name no one else has
    if (out < 0) {
        error = system_error(to, errno);
        return std::nullopt;
    }
    std::uint8_t buffer[65536];
    bool ok = true;
    for (;;) {
        std::size_t got = 0;
        if (!in.read(buffer, sizeof buffer, got)) {
            error = platform::path_text(from) + ": " + in.reason();
            ok = false;
            break;
        }
        if (got == 0) break;
        std::size_t done = 0;
        while (done < got) {
            const ssize_t w = ::write(out, buffer + done, got - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                error = system_error(to, errno);
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        if (!ok) break;
    }
    if (ok && after_bytes) after_bytes();
    if (ok && ::fsync(out) != 0) {
        error = system_error(to, errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        error = system_error(to, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return std::filesystem::path(temp);
}

// Whether the copy `kept` holds the bytes of the open `in`, which is read from its start: the sizes first,
// then the bytes. A copy that cannot be read is not shown to hold them.
bool holds_same_bytes(RegularFile& in, const std::filesystem::path& kept) {
    RegularFile copy(kept);
    if (!copy.is_open() || copy.size() != in.size()) return false;
    std::vector<std::uint8_t> a(65536), b(65536);
    for (;;) {
        std::size_t got_a = 0, got_b = 0;
        if (!in.read(a.data(), a.size(), got_a) || !copy.read(b.data(), b.size(), got_b)) return false;
        if (got_a != got_b || std::memcmp(a.data(), b.data(), got_a) != 0) return false;
        if (got_a == 0) return true;
    }
}

// Copies `from` to `to` in the backup. A copy that exists is left as it is, whatever its size: copies are
// written whole under a hidden name and only then take their name, never over another file, so a copy under
// a name is whole (an older version of its file, or another file's backup, is kept as it is).
CopyOutcome copy_into_backup(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::function<void()>& after_bytes, std::string& error) {
    // A regular file only, opened without blocking: a FIFO put in a listed file's place cannot hang the
    // backup.
    RegularFile in(from);
    if (!in.is_open()) {
        error = platform::path_text(from) + ": " + in.reason();
        return CopyOutcome::failed;
    }
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            error = platform::path_text(to) + ": exists and is not a file";
            return CopyOutcome::failed;
        }
        return holds_same_bytes(in, to) ? CopyOutcome::exists : CopyOutcome::exists_differing;
    }
    const std::optional<std::filesystem::path> temp = copy_to_temporary(in, from, to, after_bytes, error);
    if (!temp) return CopyOutcome::failed;
    if (::renameat2(AT_FDCWD, temp->c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int why = errno;
        ::unlink(temp->c_str());
        if (why == EEXIST) return CopyOutcome::exists;  // another backup into this folder was quicker
        error = system_error(to, why);
        return CopyOutcome::failed;
    }
    return CopyOutcome::copied;
}

// Flushes a folder's entries so that the names in it (copies, folders) survive a power cut. A file system
// that cannot flush a folder (EINVAL) has nothing to flush. Returns why it could not be flushed, or nothing.
std::optional<std::string> flush_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    const int why = errno;
    ::close(fd);
    if (flushed) return std::nullopt;
    return std::string(std::strerror(why));
}

// Notes a folder that could not be flushed, once.
void note_unflushed(BackupResult& result, const std::filesystem::path& folder, const std::string& why) {
    const std::string line = platform::path_text(folder) + ": " + why;
    if (std::find(result.unflushed.begin(), result.unflushed.end(), line) == result.unflushed.end())
        result.unflushed.push_back(line);
}

// Makes the backup's subfolder `target` (private, with any missing folder above it) and flushes each folder
// it created into its parent, so that a power cut soon after cannot lose a folder with the copies in it.
// Returns why it could not be made, or nothing.
std::optional<std::string> make_backup_folder(const std::filesystem::path& target, BackupResult& result) {
    std::vector<std::filesystem::path> missing;  // the lowest first
    std::error_code ec;
    for (std::filesystem::path p = target; !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    if (auto error = ensure_private_folder(target)) return error;
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        const std::filesystem::path parent = made->has_parent_path() ? made->parent_path() : ".";
        if (const auto why = flush_folder(parent)) note_unflushed(result, parent, *why);
    }
    return std::nullopt;
}

}  // namespace

const std::vector<BackupGroup>& backup_groups() {
    static const std::vector<BackupGroup> groups = {
        {"tests", kTests, "*.spi"},         {"reports", kReports, "*.wmf"},
        {"reports", kReports, "*.emf"},     {"reports", kReports, "*.jpg"},
        {"reports", kReports, "*.bxq"},     {"settings", kDataFolder, "*.lst"},
        {"settings", kDataFolder, "*.spi"}, {"settings", kDataFolder, "*.cal"},
        {"settings", kDataFolder, "*.set"}, {"calibrations", kCalibrations, "*.raw"},
    };
    return groups;
}

bool backup_name_matches(const std::string& name, const std::string& pattern) {
    if (pattern.size() < 2 || pattern[0] != '*') return false;
    const std::string suffix = pattern.substr(1);
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return lower(a) == lower(b); });
}

BackupResult backup_database(const std::filesystem::path& backup_folder, const BackupSources& sources,
                             const std::function<void()>& between_copies,
                             const std::function<void()>& after_copy_bytes) {
    BackupResult result;
    for (const BackupGroup& group : backup_groups()) {
        if (between_copies) between_copies();
        const std::filesystem::path target = backup_folder / group.target;
        if (const auto error = make_backup_folder(target, result)) {
            // Several groups share a folder: name it once.
            if (std::find(result.failures.begin(), result.failures.end(), *error) == result.failures.end())
                result.failures.push_back(*error);
            continue;
        }
        // Hidden copies that a backup stopped part way left here are removed once they are old.
        remove_stale_temporaries(target);
        const std::filesystem::path& from = source_folder(sources, group.source);
        std::error_code ec;
        if (from.empty() || !std::filesystem::is_directory(from, ec)) continue;

        // The matching regular files, in name order so that a backup is repeatable.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            if (backup_name_matches(entry.path().filename().string(), group.pattern))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        int copied_here = 0;
        for (const std::filesystem::path& file : files) {
            std::string error;
            switch (copy_into_backup(file, target / file.filename(), after_copy_bytes, error)) {
                case CopyOutcome::copied:
                    ++result.copied;
                    ++copied_here;
                    break;
                case CopyOutcome::exists:
                    ++result.already_there;
                    break;
                case CopyOutcome::exists_differing:
                    ++result.already_there;
                    result.kept_differing.push_back(
                        platform::path_text(std::filesystem::path(group.target) / file.filename()));
                    break;
                case CopyOutcome::failed:
                    result.failures.push_back(error);
                    break;
            }
            if (between_copies) between_copies();
        }
        if (copied_here == 0) continue;
        if (const auto why = flush_folder(target)) note_unflushed(result, target, *why);
    }
    return result;
}

}  // namespace spiro::core
