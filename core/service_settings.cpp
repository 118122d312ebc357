#include "core/service_settings.h"

#include "core/atomic_file.h"

namespace spiro::core {

namespace {

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> ServiceSettings::get(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

ServiceSettings parse_service_settings(std::string_view text) {
    ServiceSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        settings.values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return settings;
}

ServiceSettingsLoad read_service_settings(const std::filesystem::path& file) {
    ServiceSettingsLoad load;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return load;
    const auto bytes = read_whole_file(file);
    if (!bytes) {
        load.error = "Cannot read " + file.string();
        return load;
    }
    load.settings =
        parse_service_settings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return load;
}

std::optional<std::string> write_service_settings(const std::filesystem::path& file,
                                                  const ServiceSettings& settings) {
    std::string text;
    for (const auto& [key, value] : settings.values) {
        if (key.empty() || key.front() == '#' || key.find('=') != std::string::npos || has_line_break(key))
            return "Cannot store the service setting \"" + key + "\": not a valid name";
        if (has_line_break(value))
            return "Cannot store the service setting " + key + ": it holds a line break";
        text += key + "=" + value + "\n";
    }
    return write_file_atomically(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace spiro::core
