#pragma once
// Names of consultation files. A consultation's file name carries the patient's names, the site tag, the
// patient key and the consultation's date and time, so a folder listing sorted by name keeps each patient's
// consultations together:
//     Doe, Jane, N1P05031960F (7 Apr 2015  09H05M03).spi
// Every name built from patient data passes one sanitiser, so that no typed or imported text can make a path
// that leaves its folder or that the file system refuses.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/consultation_store.h"
#include "core/path_inside_folder.h"
#include "core/ui_texts.h"

namespace spiro::patients {

// The month abbreviations `txt_jan` ... `txt_dec` of the current language, January first.
using MonthTexts = std::array<std::string, 12>;
MonthTexts month_texts(const core::UiTexts& texts);
// The text of month 1..12; empty for any other value.
std::string_view month_text(const MonthTexts& months, int month);

// The patient key: birth day and month as two digits each, the birth year in plain digits, then "M" for
// sex 0 or "F" for sex 1 (no letter for any other value). 5 March 1960, female: "05031960F".
std::string patient_key(std::int32_t birth_day, std::int32_t birth_month, std::int32_t birth_year,
                        std::uint8_t sex);
std::string patient_key(const core::ses& session);

// The file-name form of a Windows-1252 text: `/ \ : * ? " < > |` and control characters become "_", and
// a name that would be "." or ".." becomes underscores.
std::string sanitise_name(std::string_view text);

// A file name's longest form on disk, in bytes of its UTF-8 form (the file system's limit).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The path of a Windows-1252 file name inside a folder (on disk a name is its text's UTF-8 form).
std::filesystem::path path_in_folder(const std::filesystem::path& folder, std::string_view name);
// The Windows-1252 text of a file name read from disk.
std::string name_text(const std::filesystem::path& file);

// The canonical stem of a consultation (its name without ".spi"), as Windows-1252 text, not yet sanitised:
// last name, ", ", first name, ", N", site tag, "P", the key from the store's birth date and sex, " (",
// day without leading zero, " ", month text, " ", year, two spaces, "hhHmmMssS" as "hhH", "mmM", "ss", ")".
std::string consultation_stem(const core::ses& session, std::string_view site_tag, const MonthTexts& months);

// A built file path, or why none could be built (nothing is written then).
struct BuiltPath {
    std::filesystem::path path;
    std::string name;   // the sanitised file name, Windows-1252
    std::string error;  // empty when the path was built

    bool ok() const { return error.empty(); }
};

// A sanitised name `stem` + `extension` in `folder`. Refused when its on-disk form is longer than 255 bytes
// (a cut name would lose the time stamp that keeps names apart) or when the path would not lie inside the
// folder.
BuiltPath name_in_folder(const std::filesystem::path& folder, std::string_view stem,
                         std::string_view extension);
// The same, with the folder resolved beforehand: for many names in one folder.
BuiltPath name_in_folder(const core::FolderBounds& folder, std::string_view stem, std::string_view extension);

// The canonical path of the consultation in the tests folder (".spi").
BuiltPath consultation_path(const std::filesystem::path& tests_folder, const core::ses& session,
                            std::string_view site_tag, const MonthTexts& months);
BuiltPath consultation_path(const core::FolderBounds& tests_folder, const core::ses& session,
                            std::string_view site_tag, const MonthTexts& months);

// The consultation's results-file name `consultation_file_name`: the reports folder, the same stem, ".txt".
BuiltPath consultation_file_name(const std::filesystem::path& reports_folder, const core::ses& session,
                                 std::string_view site_tag, const MonthTexts& months);

}  // namespace spiro::patients
