#include "patients/practice_import.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::patients {

namespace {

// Keys and values sit between double quotes: key between the 1st and 2nd, value between the 3rd and 4th.
// A missing quote leaves the text empty. `opening` counts the quotes up to and including the opening one.
std::string_view quoted_part(std::string_view line, int opening) {
    std::size_t pos = 0;
    for (int i = 0; i < opening; ++i) {
        pos = line.find('"', pos);
        if (pos == std::string_view::npos) return {};
        ++pos;
    }
    const std::size_t end = line.find('"', pos);
    if (end == std::string_view::npos) return {};
    return line.substr(pos, end - pos);
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    }
    return true;
}

}  // namespace

const std::vector<ImportKey>& import_keys() {
    using V = ImportValues;
    static const std::vector<ImportKey> keys = {
        {"Last Name", &V::last_name, kImportTextLimit, ""},
        {"First Name", &V::first_name, kImportTextLimit, ""},
        {"ID", &V::id, kImportTextLimit, ""},
        {"Telephone", &V::telephone, kImportTextLimit, ""},
        {"Gender", &V::gender, kImportTextLimit, ""},
        {"Ethnicity", &V::ethnicity, kImportTextLimit, ""},
        {"Birth Year", &V::birth_year, kImportTextLimit, ""},
        {"Birth Month", &V::birth_month, kImportTextLimit, ""},
        {"Birth Day", &V::birth_day, kImportTextLimit, ""},
        {"Reference", &V::reference, kImportTextLimit, ""},
        // The operator's room in a consultation file is 30 bytes; it is cut like every other name.
        {"Operator", &V::operator_name, kImportTextLimit, ""},
        {"Personnel Number", &V::personnel_number, kImportTextLimit, ""},
        {"Medical Service Number", &V::medical_service_number, kImportTextLimit, ""},
        {"Room Temp", &V::room_temp, 0, ""},
        {"Humidity", &V::humidity, 0, ""},
        {"Pressure", &V::pressure, 0, ""},
        {"Manual Report", &V::manual_report, kImportReportLimit, ""},
        {"Smoking Duration", &V::smoking_duration, kImportTextLimit, "0"},
        {"Smoking Quit", &V::smoking_quit, kImportTextLimit, "0"},
        {"Height", &V::height, kImportTextLimit, ""},
        {"Weight", &V::weight, kImportTextLimit, ""},
        {"Smoking Per Day", &V::smoking_per_day, kImportTextLimit, ""},
        {"Illness", &V::illness, kImportTextLimit, ""},
        {"Company", &V::company, kImportTextLimit, ""},
        {"Department", &V::department, kImportTextLimit, ""},
        {"Industry", &V::industry, kImportTextLimit, ""},
        {"Occupation", &V::occupation, kImportTextLimit, ""},
        {"Medication", &V::medication, kImportTextLimit, ""},
        {"Position", &V::position, 0, ""},
        {"Bronch hours ago", &V::bronch_hours_ago, 0, "0"},
        {"Bronchodilator", &V::bronchodilator, 0, "none"},
    };
    return keys;
}

ImportLines split_import_lines(std::string_view bytes) {
    ImportLines lines;
    while (!bytes.empty() && lines.size() < kImportLineLimit) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kImportLineByteLimit));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::string find_import_value(const ImportLines& lines, std::string_view key, std::size_t line_count) {
    std::string value;
    const std::size_t count = std::min(line_count, lines.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (same_key(quoted_part(lines[i], 1), key)) value = std::string(quoted_part(lines[i], 3));
    }
    return value;
}

ImportValues read_import_values(const ImportLines& lines) {
    ImportValues values;
    for (const ImportKey& key : import_keys()) {
        std::string value = find_import_value(lines, key.key, lines.size());
        if (value.empty()) value = std::string(key.default_when_empty);
        if (key.limit > 0 && value.size() > key.limit) value.resize(key.limit);
        values.*key.value = std::move(value);
    }
    return values;
}

ImportRead import_csv(const std::filesystem::path& file) {
    ImportRead result;
    // A regular file only, opened without blocking: a FIFO or a device in the file's place is refused at
    // once instead of hanging the patient window or feeding it endless bytes.
    core::RegularFile in(file);
    if (!in.is_open()) {
        result.error = "Cannot read the import file " + platform::path_text(file) + ": " + in.reason();
        return result;
    }
    // Only what the line store can hold is read: 51 lines of at most kImportLineByteLimit bytes each (and
    // their line ends); the rest of an over-long line is skipped, never stored.
    std::string bytes;
    std::size_t lines = 0;
    std::size_t line_length = 0;
    std::vector<std::uint8_t> chunk(64 * 1024);
    while (lines < kImportLineLimit) {
        std::size_t got = 0;
        if (!in.read(chunk.data(), chunk.size(), got)) {
            result.error = "Cannot read the import file " + platform::path_text(file) + ": " + in.reason();
            return result;
        }
        for (std::size_t i = 0; i < got && lines < kImportLineLimit; ++i) {
            const char c = static_cast<char>(chunk[i]);
            if (c == '\n') {
                bytes.push_back(c);
                ++lines;
                line_length = 0;
            } else if (line_length++ <= kImportLineByteLimit) {  // one more byte: a CR before the LF
                bytes.push_back(c);
            }
        }
        if (got < chunk.size()) break;  // the end of the file
    }
    result.values = read_import_values(split_import_lines(bytes));
    return result;
}

std::optional<int> import_integer(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string not_an_integer_message(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

}  // namespace spiro::patients
