#include "core/data_folder.h"
#include "platform/cp1252.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <system_error>

namespace spiro::core {

namespace {
std::string env_or_empty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
}  // namespace

std::filesystem::path default_data_folder() {
    // A relative folder is taken from the folder the program was started in, once: the settings keep the
    // tests and reports folders relative to the data folder, which must therefore not be relative itself.
    if (auto home = env_or_empty("SPIROMETER_HOME"); !home.empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(home, ec);
        return ec ? std::filesystem::path(home) : absolute.lexically_normal();
    }
    // The XDG Base Directory rules: a relative XDG_DATA_HOME is invalid and is ignored.
    if (auto xdg = std::filesystem::path(env_or_empty("XDG_DATA_HOME")); xdg.is_absolute())
        return xdg / "spirometer";
    return std::filesystem::path(env_or_empty("HOME")) / ".local" / "share" / "spirometer";
}

std::optional<std::string> ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec)
            return "Cannot create folder " + platform::path_text(folder.parent_path()) + ": " + ec.message();
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int error_number = errno;  // before any other call can change it
        if (!std::filesystem::is_directory(folder, ec))
            return "Cannot create folder " + platform::path_text(folder) + ": " +
                   std::generic_category().message(error_number);
    }
    // mkdir's mode is filtered by the umask; set it exactly.
    ::chmod(folder.c_str(), 0700);
    return std::nullopt;
}

namespace {
// True when `path` is `folder` or lies below it, compared by whole components.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}
}  // namespace

std::filesystem::path share_folder_for_executable(const std::filesystem::path& executable,
                                                  const std::filesystem::path& relative_share,
                                                  const std::filesystem::path& build_folder,
                                                  const std::filesystem::path& source_data) {
    std::error_code ec;
    const auto beside = (executable.parent_path() / relative_share).lexically_normal();
    if (std::filesystem::is_directory(beside, ec)) return beside;
    auto build = std::filesystem::weakly_canonical(build_folder, ec);
    if (ec) build = build_folder.lexically_normal();
    if (!build_folder.empty() && lies_inside(executable.lexically_normal(), build)) return source_data;
    return beside;
}

namespace {
// The executable's own path, symbolic links resolved, wherever it was started from.
std::filesystem::path running_executable() {
    std::error_code ec;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) executable = std::filesystem::path(SPIRO_INSTALL_BIN_DIR) / "spirometer";
    return executable;
}
}  // namespace

std::filesystem::path installed_share_folder() {
    static const std::filesystem::path folder = share_folder_for_executable(
        running_executable(), SPIRO_RELATIVE_SHARE_DIR, SPIRO_BUILD_DIR, SPIRO_SOURCE_DATA_DIR);
    return folder;
}

std::filesystem::path installed_module_file(const std::string& file_name) {
    // The same rule as the share folder's, over the private library folder and the build's module folder.
    static const std::filesystem::path folder = share_folder_for_executable(
        running_executable(), SPIRO_RELATIVE_MODULE_DIR, SPIRO_BUILD_DIR, SPIRO_BUILD_MODULE_DIR);
    return folder / file_name;
}

std::optional<std::filesystem::path> find_installed_file(const std::filesystem::path& data_folder,
                                                         const std::string& name) {
    const std::filesystem::path candidates[] = {data_folder / name, installed_share_folder() / name};
    std::error_code ec;
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace spiro::core
