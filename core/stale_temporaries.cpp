#include "core/stale_temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/cp1252.h"

namespace spiro::core {

namespace {
constexpr std::string_view kPrefix = ".writing.";
constexpr std::size_t kUniquePart = 6;  // the characters mkstemp puts in place of "XXXXXX"
}  // namespace

bool is_writer_temporary_name(std::string_view name) {
    return name.size() == kPrefix.size() + kUniquePart && name.substr(0, kPrefix.size()) == kPrefix;
}

StaleTemporaries remove_stale_temporaries(const std::filesystem::path& folder, std::chrono::seconds age) {
    StaleTemporaries result;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return result;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::filesystem::path file = it->path();
        if (!is_writer_temporary_name(file.filename().string())) continue;
        struct stat st {};
        // The entry itself: a link or anything else of that name is not the writer's.
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A time in the future (another workstation's clock) counts as young.
        if (now.tv_sec - st.st_mtim.tv_sec <= age.count()) continue;
        if (::unlink(file.c_str()) == 0) {
            result.removed.push_back(file);
        } else if (errno != ENOENT) {  // gone already: another workstation removed it
            result.problems.push_back("Cannot remove the left-over temporary file " +
                                      platform::path_text(file) + ": " + std::strerror(errno) + ".");
        }
    }
    return result;
}

}  // namespace spiro::core
