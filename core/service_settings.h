#pragma once
// Our small settings file for service values that must not be built into the program and have no room in
// settings.spi (whose layout stays as it is): `service.conf` in the data folder, one `key=value` line each,
// Windows-1252, mode 0600, replaced whole when written. Blank lines and lines whose first non-blank is "#"
// are comments; a line without "=" is ignored. A key is the text before the first "=" without blanks around
// it; the value is the rest of the line as it stands (a CR before the LF removed); the last line of a key
// wins. An absent key has no value (the features that need it stay off or take their default). Every reader
// of the file goes through here; only the first kServiceSettingsByteLimit bytes are read.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spiro::core {

inline constexpr std::string_view kServiceSettingsFileName = "service.conf";
inline constexpr std::size_t kServiceSettingsByteLimit = 64 * 1024;

// The factory window's access word: with none set the full-reset button can never be revealed.
inline constexpr std::string_view kFactoryAccessWordKey = "factory_access_word";
// The sendmail-compatible program that sends report pages (empty or absent: "sendmail" on the PATH, else
// /usr/sbin/sendmail, else /usr/lib/sendmail); a path or a program name, never a command line.
inline constexpr std::string_view kMailProgramKey = "mail_program";
// The address of the About window's news page (empty or absent: nothing is fetched).
inline constexpr std::string_view kNewsPageKey = "news_page";

struct ServiceSettings {
    std::map<std::string, std::string, std::less<>> values;

    // The value of `key` as the file holds it (Windows-1252, blanks kept), or nothing when it is absent.
    std::optional<std::string> get(std::string_view key) const;
};

struct ServiceSettingsLoad {
    ServiceSettings settings;
    std::optional<std::string>
        error;  // an existing file that could not be read, named; the settings are empty
};

// Reads the file (a regular file only, opened without blocking); a missing file gives empty settings and no
// error.
ServiceSettingsLoad read_service_settings(const std::filesystem::path& file);

// Parses the file's text.
ServiceSettings parse_service_settings(std::string_view text);

// Writes every value (sorted by key). A key that is empty, has blanks at either end, starts with "#", or
// holds "=" or a line break, or a value with a line break, cannot be written (it would not read back): an
// error text, and the file is not touched.
std::optional<std::string> write_service_settings(const std::filesystem::path& file,
                                                  const ServiceSettings& settings);

// The settings that name a program or an address, as UTF-8 without blanks at either end.
struct ServiceConfig {
    std::string mail_program;  // kMailProgramKey
    std::string news_page;     // kNewsPageKey
};
ServiceConfig service_config_of(const ServiceSettings& settings);

struct ServiceConfigRead {
    ServiceConfig config;
    std::optional<std::string> error;  // as ServiceSettingsLoad::error; the defaults are kept
};
// Reads `service.conf` of `data_folder` now (the mail and news features read it at each use, so a change
// to the file counts without a restart).
ServiceConfigRead read_service_config(const std::filesystem::path& data_folder);

}  // namespace spiro::core
