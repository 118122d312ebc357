/*
 * Reads, parses and writes the service.conf key=value store. read_service_settings reads a regular
 * file of at most kServiceSettingsByteLimit bytes, and parse_service_settings fills a sorted map
 * from it. write_service_settings checks every key and value before it builds any text, then
 * replaces the file atomically with mode 0600. service_config_of and read_service_config take the
 * trimmed UTF-8 program and address values from that map.
 */
#include "core/service_settings.h"

#include "core/atomic_file.h"
#include "core/file_error_text.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A program or an address: blanks and stray CRs at either end are never part of it.
std::string config_value(const ServiceSettings& settings, std::string_view key) {
    const std::optional<std::string> value = settings.get(key);
    if (!value) return {};
    const auto space = [](char c) { return blank(c) || c == '\r'; };
    // Unlike parse_service_settings, which keeps a value's blanks, this trims blanks and CRs at
    // both ends before converting to UTF-8. Example: " mail \r" becomes "mail".
    std::string_view text = *value;
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return platform::cp1252_to_utf8(text);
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
        // Only one CR directly before the LF is dropped; a CR anywhere else stays part of the
        // value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = without_blanks(line);
        if (content.empty() || content.front() == '#') continue;
        // The '=' is looked for in the untrimmed line. So for the line " a = b " the key is "a"
        // and the value is " b ", with its blanks kept.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = without_blanks(line.substr(0, equals));
        if (key.empty()) continue;
        // A later line with the same key replaces the earlier value.
        settings.values[std::string(key)] = std::string(line.substr(equals + 1));
    }
    return settings;
}

ServiceSettingsLoad read_service_settings(const std::filesystem::path& file) {
    ServiceSettingsLoad load;
    const RegularFileBytes read = read_regular_file(file, kServiceSettingsByteLimit);
    if (read.status == RegularFile::Status::missing) return load;
    if (!read.ok()) {
        load.error = "Cannot read " + platform::path_text(file) + ": " +
                     short_file_error_text(read.error_number, read.reason);
        return load;
    }
    load.settings = parse_service_settings(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    return load;
}

std::optional<std::string> write_service_settings(const std::filesystem::path& file,
                                                  const ServiceSettings& settings) {
    std::string text;
    for (const auto& [key, value] : settings.values) {
        // Any invalid key or value returns before the write, so the file is left untouched. The
        // checks reject exactly what parsing would split or skip differently on reading back.
        if (key.empty() || without_blanks(key) != key || key.front() == '#' ||
            key.find('=') != std::string::npos || has_line_break(key))
            return "Cannot store the service setting \"" + key + "\": not a valid name";
        if (has_line_break(value))
            return "Cannot store the service setting " + key + ": it holds a line break";
        text += key + "=" + value + "\n";
    }
    return write_file_atomically(file, std::vector<std::uint8_t>(text.begin(), text.end()),
                                 NewFileMode::owner_only_always);
}

ServiceConfig service_config_of(const ServiceSettings& settings) {
    return {config_value(settings, kMailProgramKey), config_value(settings, kNewsPageKey)};
}

ServiceConfigRead read_service_config(const std::filesystem::path& data_folder) {
    ServiceConfigRead result;
    ServiceSettingsLoad load = read_service_settings(data_folder / kServiceSettingsFileName);
    result.error = std::move(load.error);
    // On a read error the config stays default-constructed, so every feature sees its empty
    // default.
    if (!result.error) result.config = service_config_of(load.settings);
    return result;
}

}  // namespace spiro::core
