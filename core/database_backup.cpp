#include "core/database_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/data_folder.h"
#include "core/regular_file.h"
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

enum class CopyOutcome { copied, exists, failed };

// Copies `from` to a new file `to` (exclusive create, mode 0600). A partly written copy is removed.
CopyOutcome copy_new_file(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::string& error) {
    // A regular file only, opened without blocking: a FIFO put in a listed file's place cannot hang the
    // backup.
    RegularFile in(from);
    if (!in.is_open()) {
        error = platform::path_text(from) + ": " + in.reason();
        return CopyOutcome::failed;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int why = errno;
        if (why == EEXIST) return CopyOutcome::exists;
        error = platform::path_text(to) + ": " + std::strerror(why);
        return CopyOutcome::failed;
    }
    ::fchmod(out, 0600);  // the umask may have taken bits away; never more than 0600 is asked for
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
        const auto n = static_cast<ssize_t>(got);
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                error = platform::path_text(to) + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok && ::fsync(out) != 0) {
        error = platform::path_text(to) + ": " + std::strerror(errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        error = platform::path_text(to) + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(to.c_str());
        return CopyOutcome::failed;
    }
    return CopyOutcome::copied;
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
                             const std::function<void()>& between_copies) {
    BackupResult result;
    for (const BackupGroup& group : backup_groups()) {
        if (between_copies) between_copies();
        const std::filesystem::path target = backup_folder / group.target;
        if (const auto error = ensure_private_folder(target)) {
            // Several groups share a folder: name it once.
            if (std::find(result.failures.begin(), result.failures.end(), *error) == result.failures.end())
                result.failures.push_back(*error);
            continue;
        }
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
        for (const std::filesystem::path& file : files) {
            std::string error;
            switch (copy_new_file(file, target / file.filename(), error)) {
                case CopyOutcome::copied:
                    ++result.copied;
                    break;
                case CopyOutcome::exists:
                    ++result.already_there;
                    break;
                case CopyOutcome::failed:
                    result.failures.push_back(error);
                    break;
            }
            if (between_copies) between_copies();
        }
    }
    return result;
}

}  // namespace spiro::core
