#include "calibration/calvals_file.h"

#include <cerrno>
#include <charconv>
#include <vector>

#include "core/atomic_file.h"
#include "core/file_error_text.h"
#include "core/number_text.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::calibration {

namespace {

constexpr char kReadBeyondEnd[] = "Read beyond end of file";

// A line longer than this cannot hold a number of the file; it is refused as it is.
constexpr std::size_t kMaxLineLength = 256;

// The table cells in file order: per stroke the features, then the residual; expiratory strokes first.
std::vector<double*> cells_in_file_order(StrokeFeatureTable& exp, StrokeFeatureTable& ins,
                                         int extended_calibration) {
    const int features = feature_count(extended_calibration);
    std::vector<double*> cells;
    for (StrokeFeatureTable* table : {&exp, &ins}) {
        for (int s = 1; s <= kCalibrationStrokes; ++s) {
            for (int k = 1; k <= features; ++k) cells.push_back(&table->feature(k, s));
            cells.push_back(&table->residual(s));
        }
    }
    return cells;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: optional sign, digits with an optional ".", an optional exponent of either case and
// sign. Infinities, NaNs, hexadecimal forms and values outside the double range are refused.
std::optional<double> parse_decimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t body = i;
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    // std::from_chars takes no "+" (in the exponent it does) and ignores the locale.
    double value = 0;
    const char* first = text.data() + body;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{} || end != last) return std::nullopt;
    return negative ? -value : value;
}

// The offending line as it can be shown: cut short, control characters replaced.
std::string printable(std::string_view line) {
    std::string shown(line.substr(0, 40));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return line.size() > 40 ? shown + "..." : shown;
}

// Splits off the next line; CR LF, LF and a lone CR end a line.
std::string_view next_line(std::string_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n') ++end;
    const std::string_view line = rest.substr(0, end);
    std::size_t skip = end;
    if (skip < rest.size() && rest[skip] == '\r') ++skip;
    if (skip < rest.size() && rest[skip] == '\n' && (skip == end || rest[end] == '\r')) ++skip;
    rest.remove_prefix(skip);
    return line;
}

}  // namespace

int calvals_line_count(int extended_calibration) {
    return 2 * kCalibrationStrokes * (feature_count(extended_calibration) + 1);
}

std::string calvals_text(const StrokeFeatureTable& exp, const StrokeFeatureTable& ins,
                         int extended_calibration) {
    StrokeFeatureTable exp_copy = exp;
    StrokeFeatureTable ins_copy = ins;
    std::string text;
    for (const double* cell : cells_in_file_order(exp_copy, ins_copy, extended_calibration)) {
        text += core::format_general(*cell);
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> parse_calvals_text(std::string_view text, int extended_calibration,
                                              StrokeFeatureTable& exp, StrokeFeatureTable& ins) {
    StrokeFeatureTable new_exp = exp;
    StrokeFeatureTable new_ins = ins;
    const std::vector<double*> cells = cells_in_file_order(new_exp, new_ins, extended_calibration);
    std::string_view rest = text;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        if (rest.empty()) return std::string(kReadBeyondEnd);
        const std::string_view line = next_line(rest);
        const std::optional<double> value =
            line.size() <= kMaxLineLength ? parse_decimal(trim(line)) : std::nullopt;
        if (!value) return "Line " + std::to_string(n + 1) + ": '" + printable(line) + "' is not a number";
        *cells[n] = *value;
    }
    exp = new_exp;
    ins = new_ins;
    return std::nullopt;
}

std::optional<std::string> write_calibration_textfile(const std::filesystem::path& data_folder,
                                                      const CalibrationState& state) {
    const std::string text =
        calvals_text(state.cal_stroke_exp, state.cal_stroke_insp, state.extended_calibration);
    return core::write_file_atomically(data_folder / kCalvalsWriteName,
                                       std::vector<std::uint8_t>(text.begin(), text.end()),
                                       core::NewFileMode::owner_only_always);
}

std::optional<std::string> read_calvals_file(const std::filesystem::path& file, int extended_calibration,
                                             StrokeFeatureTable& exp, StrokeFeatureTable& ins) {
    // Only the lines the layout needs are read; every one of them fits in this many bytes.
    const std::size_t limit =
        static_cast<std::size_t>(calvals_line_count(extended_calibration)) * (kMaxLineLength + 2);
    const core::RegularFileBytes read = core::read_regular_file(file, limit);
    if (!read.ok()) {
        // A missing file says "File not found", as every file message of the program does; anything else says
        // what it found.
        if (read.status == core::RegularFile::Status::missing) return core::short_file_error_text(ENOENT);
        return read.reason;
    }
    const std::string text(read.bytes.begin(), read.bytes.end());
    if (auto error = parse_calvals_text(text, extended_calibration, exp, ins)) {
        if (*error == kReadBeyondEnd) return error;
        return platform::path_text(file.filename()) + ": " + *error;
    }
    return std::nullopt;
}

std::optional<std::string> read_calibration_textfile(const std::filesystem::path& data_folder,
                                                     CalibrationState& state) {
    return read_calvals_file(data_folder / kCalvalsReadName, state.extended_calibration, state.cal_stroke_exp,
                             state.cal_stroke_insp);
}

}  // namespace spiro::calibration
