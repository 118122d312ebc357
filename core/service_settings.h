#pragma once
// Our small settings file for service values that must not be built into the program and have no room in
// settings.spi (whose layout stays as it is): `service.conf` in the data folder, one `key=value` line each,
// Windows-1252, mode 0600, replaced whole when written. Lines that are empty or start with "#" are
// comments; a line without "=" is ignored. An absent key has no value (the features that need it stay off).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spiro::core {

inline constexpr std::string_view kServiceSettingsFileName = "service.conf";

// The factory window's access word: with none set the full-reset button can never be revealed.
inline constexpr std::string_view kFactoryAccessWordKey = "factory_access_word";

struct ServiceSettings {
    std::map<std::string, std::string, std::less<>> values;

    // The value of `key`, or nothing when it is absent.
    std::optional<std::string> get(std::string_view key) const;
};

struct ServiceSettingsLoad {
    ServiceSettings settings;
    std::optional<std::string> error;  // an existing file that could not be read; the settings are empty
};

// Reads the file; a missing file gives empty settings and no error.
ServiceSettingsLoad read_service_settings(const std::filesystem::path& file);

// Parses the file's text.
ServiceSettings parse_service_settings(std::string_view text);

// Writes every value (sorted by key). A key that is empty or holds "=", "#" at its start or a line break,
// or a value with a line break, cannot be written: an error text, and the file is not touched.
std::optional<std::string> write_service_settings(const std::filesystem::path& file,
                                                  const ServiceSettings& settings);

}  // namespace spiro::core
