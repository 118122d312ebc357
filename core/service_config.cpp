/*
 * Reads the optional service.conf of a data folder into a ServiceConfig. read_service_config reads
 * at most kServiceConfigByteLimit bytes, splits them at LF and hands each piece to take_line.
 * take_line trims the line, skips comments and lines without '=', and keeps only the two known
 * keys, converted from Windows-1252 to UTF-8.
 */
#include "core/service_config.h"

#include <cerrno>
#include <fstream>
#include <string_view>

#include "core/file_error_text.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

void take_line(ServiceConfig& config, std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string value = platform::cp1252_to_utf8(trimmed(line.substr(equals + 1)));
    // A key that appears again overwrites its earlier value, so the last line wins.
    if (key == "mail_program") config.mail_program = value;
    if (key == "news_page") config.news_page = value;
}

}  // namespace

ServiceConfigRead read_service_config(const std::filesystem::path& data_folder) {
    ServiceConfigRead result;
    const std::filesystem::path file = data_folder / kServiceConfigName;
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, is not an error, and the defaults
    // stay.
    if (!std::filesystem::exists(file, ec)) return result;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = "Cannot read " + file.string() + ": " + short_file_error_text(errno);
        return result;
    }
    std::string bytes(kServiceConfigByteLimit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A shorter file leaves the buffer partly unfilled, and gcount trims it to the bytes actually
    // read. Reaching end of file sets failbit, not badbit, so only bad() counts as a failed read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        result.error = "Cannot read " + file.string() + ": " + short_file_error_text(errno);
        return result;
    }
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        take_line(result.config, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

}  // namespace spiro::core
