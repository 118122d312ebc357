#include "core/data_folder.h"
#include "platform/cp1252.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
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
    if (auto xdg = env_or_empty("XDG_DATA_HOME"); !xdg.empty())
        return std::filesystem::path(xdg) / "spirometer";
    return std::filesystem::path(env_or_empty("HOME")) / ".local" / "share" / "spirometer";
}

std::optional<std::string> ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec) return "Cannot create folder " + platform::path_text(folder.parent_path()) + ": " + ec.message();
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

std::optional<std::filesystem::path> find_installed_file(const std::filesystem::path& data_folder,
                                                         const std::string& name) {
    const std::filesystem::path candidates[] = {data_folder / name,
                                                std::filesystem::path(SPIRO_INSTALL_DATA_DIR) / name,
                                                std::filesystem::path(SPIRO_SOURCE_DATA_DIR) / name};
    std::error_code ec;
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace spiro::core
