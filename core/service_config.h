#pragma once
// The program's own small settings file `service.conf` in the data folder: "key=value" lines in
// Windows-1252, for settings that have no room in `settings.spi` (whose layout stays fixed) or must not be
// kept there. A missing file means every setting has its default; unknown keys are left to whoever owns
// them; blank lines and lines starting with "#" are ignored.
#include <filesystem>
#include <optional>
#include <string>

namespace spiro::core {

inline constexpr const char* kServiceConfigName = "service.conf";

// Only this much of the file is read; a longer file is taken up to there.
inline constexpr std::size_t kServiceConfigByteLimit = 64 * 1024;

struct ServiceConfig {
    // The sendmail-compatible program that sends report pages (empty: "sendmail" on the PATH). Key
    // "mail_program"; a path or a program name, never a command line.
    std::string mail_program;
    // The address of the About window's news page (empty: nothing is fetched). Key "news_page".
    std::string news_page;
};

struct ServiceConfigRead {
    ServiceConfig config;
    std::optional<std::string> error;  // a file that exists but cannot be read, named; defaults kept
};

// Reads `service.conf` of the data folder. Values are returned as UTF-8 (they name paths and addresses).
ServiceConfigRead read_service_config(const std::filesystem::path& data_folder);

}  // namespace spiro::core
