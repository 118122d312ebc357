/*
 * Builds consultation file names and checks where they land. month_texts and patient_key supply
 * parts of the stem, and consultation_stem formats the stem from the store. name_in_folder
 * sanitises stem plus extension, measures its UTF-8 form against kMaxFileNameBytes and checks the
 * joined path against the folder's bounds. The path overloads resolve the bounds on each call,
 * while the FolderBounds overloads reuse them. Names stay Windows-1252 text in memory and become
 * UTF-8 only in path_in_folder; name_text converts a name read from disk back.
 */
#include "patients/consultation_name.h"

#include <fmt/format.h>

#include "core/path_inside_folder.h"
#include "platform/cp1252.h"

namespace spiro::patients {

// The array is in January-first order, which month_text relies on when it indexes with month - 1.
MonthTexts month_texts(const core::UiTexts& t) {
    return {t.txt_jan, t.txt_feb, t.txt_mar, t.txt_apr, t.txt_may, t.txt_jun,
            t.txt_jul, t.txt_aug, t.txt_sep, t.txt_oct, t.txt_nov, t.txt_dec};
}

std::string_view month_text(const MonthTexts& months, int month) {
    if (month < 1 || month > 12) return "";  // not a null view: some copies pass its data on to memcpy
    return months[static_cast<std::size_t>(month - 1)];
}

// Worked example: day 5, month 3, year 1960, sex 1 gives "05", "03", "1960" and "F", so
// "05031960F". {:02} only sets a minimum width, so the year is never padded and a larger day keeps
// all its digits.
std::string patient_key(std::int32_t birth_day, std::int32_t birth_month, std::int32_t birth_year,
                        std::uint8_t sex) {
    std::string key = fmt::format("{:02}{:02}{}", birth_day, birth_month, birth_year);
    if (sex == 0) key += 'M';
    if (sex == 1) key += 'F';
    return key;
}

std::string patient_key(const core::ses& s) {
    return patient_key(s.birth_day, s.birth_month, s.birth_year, s.sex);
}

std::string sanitise_name(std::string_view text) {
    std::string name(text);
    // Works byte by byte, so bytes 0x80 and above pass unchanged. Only control bytes, DEL and the
    // nine listed characters are replaced, one byte for one, so the length never changes.
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool forbidden =
            byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        if (forbidden) c = '_';
    }
    // Only these two exact names are replaced, keeping their length: "." becomes "_" and ".."
    // becomes "__". Names such as "..." or ".x" stay as they are.
    if (name == "." || name == "..") name.assign(name.size(), '_');
    return name;
}

std::filesystem::path path_in_folder(const std::filesystem::path& folder, std::string_view name) {
    return folder / std::filesystem::path(platform::cp1252_to_utf8(name));
}

std::string name_text(const std::filesystem::path& file) {
    return platform::utf8_to_cp1252(file.filename().string());
}

// Worked example: consult day 7, month 4 whose month text is "Apr", year 2015, 9:05:03 ends the
// stem with "(7 Apr 2015  09H05M03)". A month outside 1..12 leaves nothing between the two single
// spaces.
std::string consultation_stem(const core::ses& s, std::string_view site_tag, const MonthTexts& months) {
    return fmt::format("{}, {}, N{}P{} ({} {} {}  {:02}H{:02}M{:02})", s.last_name, s.first_name, site_tag,
                       patient_key(s), s.consult_day, month_text(months, s.consult_month), s.consult_year,
                       s.consult_hour, s.consult_minute, s.consult_second);
}

BuiltPath name_in_folder(const std::filesystem::path& folder, std::string_view stem,
                         std::string_view extension) {
    return name_in_folder(core::FolderBounds(folder), stem, extension);
}

BuiltPath name_in_folder(const core::FolderBounds& bounds, std::string_view stem,
                         std::string_view extension) {
    const std::filesystem::path& folder = bounds.folder();
    BuiltPath built;
    // The sanitiser runs before the length is measured, so the limit is checked on the name
    // exactly as it will be written, extension included.
    built.name = sanitise_name(std::string(stem) + std::string(extension));
    const std::string on_disk = platform::cp1252_to_utf8(built.name);
    // The limit counts UTF-8 bytes, not characters. A Windows-1252 letter above 0x7F, such as "é",
    // takes two bytes in UTF-8, so a name shorter than 255 characters can still be refused.
    if (on_disk.size() > kMaxFileNameBytes) {
        built.error = fmt::format(
            "The file name \"{}\" is {} bytes long; the file system allows {}. Shorten the names (or the "
            "site tag) and save again.",
            built.name, on_disk.size(), kMaxFileNameBytes);
        // No path is built here: path stays empty and ok() is false.
        return built;
    }
    built.path = path_in_folder(folder, built.name);
    // Even a sanitised name is checked against the folder's bounds. On failure the path is
    // cleared, so only the name and the error remain.
    if (!bounds.holds(built.path)) {
        built.error =
            "The file name \"" + built.name + "\" does not lie inside " + platform::path_text(folder) + ".";
        built.path.clear();
    }
    return built;
}

BuiltPath consultation_path(const std::filesystem::path& tests_folder, const core::ses& session,
                            std::string_view site_tag, const MonthTexts& months) {
    return name_in_folder(tests_folder, consultation_stem(session, site_tag, months), ".spi");
}

BuiltPath consultation_path(const core::FolderBounds& tests_folder, const core::ses& session,
                            std::string_view site_tag, const MonthTexts& months) {
    return name_in_folder(tests_folder, consultation_stem(session, site_tag, months), ".spi");
}

BuiltPath consultation_file_name(const std::filesystem::path& reports_folder, const core::ses& session,
                                 std::string_view site_tag, const MonthTexts& months) {
    return name_in_folder(reports_folder, consultation_stem(session, site_tag, months), ".txt");
}

}  // namespace spiro::patients
