#pragma once
// Where the program keeps its files. The data folder holds patient data, so it is private to the user:
// created with mode 0700, and files the program creates in it get mode 0600.
#include <filesystem>
#include <optional>
#include <string>

namespace spiro::core {

// $SPIROMETER_HOME when set and not empty, else $XDG_DATA_HOME/spirometer, else ~/.local/share/spirometer.
std::filesystem::path default_data_folder();

// Creates `folder` (and missing parents) when it does not exist; a folder this call creates gets mode 0700.
// Returns an error text, or nothing on success.
std::optional<std::string> ensure_private_folder(const std::filesystem::path& folder);

// Installed read-only files (default.cal, language files, candles.loc, pick lists) are looked up in the
// data folder first, then in the installed share folder, then in the source tree's data folder.
// Returns the first existing path, or nothing.
std::optional<std::filesystem::path> find_installed_file(const std::filesystem::path& data_folder,
                                                          const std::string& name);

}  // namespace spiro::core
