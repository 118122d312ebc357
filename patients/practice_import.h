#pragma once
// The practice system's import file: one "key","value" pair a line, Windows-1252, read into 31 import
// values that are held for the run. The file is outside input: at most kImportLineLimit lines are read
// (further lines are ignored), a line is taken up to kImportLineByteLimit bytes, lines may end in CR LF or LF
// alone, and nothing is read past the file.
//
// A line's key is the text between its first and second double quote, its value the text between the third
// and fourth; nothing is trimmed or unescaped. Keys match when equal after lower-casing A..Z only; the last
// matching line wins.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::patients {

inline constexpr std::size_t kImportLineLimit = 51;
inline constexpr std::size_t kImportLineByteLimit = 4096;
inline constexpr std::size_t kImportTextLimit = 29;     // most values
inline constexpr std::size_t kImportReportLimit = 255;  // "Manual Report"

// The 31 import values, Windows-1252 texts.
struct ImportValues {
    std::string last_name, first_name, id, telephone, gender, ethnicity;
    std::string birth_year, birth_month, birth_day;
    std::string reference, operator_name, personnel_number, medical_service_number;
    std::string room_temp, humidity, pressure;
    std::string manual_report;
    std::string smoking_duration, smoking_quit, height, weight, smoking_per_day;
    std::string illness, company, department, industry, occupation, medication;
    std::string position, bronch_hours_ago, bronchodilator;

    friend bool operator==(const ImportValues&, const ImportValues&) = default;
};

// One key of the file: its text, where its value goes, its limit (0: taken whole) and the value put in
// when the file leaves it empty (applied when the file is read).
struct ImportKey {
    std::string_view key;
    std::string ImportValues::*value;
    std::size_t limit;
    std::string_view default_when_empty;
};
// The 31 keys in the file's customary order.
const std::vector<ImportKey>& import_keys();

using ImportLines = std::vector<std::string>;

// Splits file bytes into the line store: at most kImportLineLimit lines, each cut at kImportLineByteLimit
// bytes, a CR before the LF removed.
ImportLines split_import_lines(std::string_view bytes);

// `find_import_value`: the value of the last of the first `line_count` lines whose key equals `key`
// without regard to the case of A..Z, or empty.
std::string find_import_value(const ImportLines& lines, std::string_view key, std::size_t line_count);

// Every key looked up, the defaults of empty values put in and over-long values cut.
ImportValues read_import_values(const ImportLines& lines);

struct ImportRead {
    ImportValues values;
    std::optional<std::string> error;  // the file could not be read: a message naming it
};
// `import_csv`: reads the file (only what the line store can hold) and returns its values.
ImportRead import_csv(const std::filesystem::path& file);

// An integer as the import accepts it: blanks around it removed, an optional sign and decimal digits,
// within 32 bits. Anything else (also an empty text) is no integer.
std::optional<int> import_integer(std::string_view text);

// "'<text>' is not a valid integer value".
std::string not_an_integer_message(std::string_view text);
inline constexpr std::string_view kInvalidDateMessage = "Invalid argument to date encode";

}  // namespace spiro::patients
