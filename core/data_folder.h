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

// The folder of the installed read-only files (pictures, candles.loc, default.cal, pick lists): the share
// folder beside the running program's own folder (../share/spirometer from bin/), so that an installed tree
// keeps working wherever it is moved. Only a program that runs from inside its build folder, where no such
// share folder exists, reads the source tree's data folder instead. Worked out once per process.
std::filesystem::path installed_share_folder();

// The rule behind installed_share_folder for one executable: `executable`'s folder joined with
// `relative_share` when that is a folder, else `source_data` when `executable` lies inside `build_folder`,
// else the share folder beside the executable all the same (missing; nothing is found there).
std::filesystem::path share_folder_for_executable(const std::filesystem::path& executable,
                                                  const std::filesystem::path& relative_share,
                                                  const std::filesystem::path& build_folder,
                                                  const std::filesystem::path& source_data);

// The file of one of the program's modules (libraries it opens with dlopen when first needed): in the
// program's private library folder beside the running program's folder (../lib/spirometer from bin/), or,
// for a program that runs from inside its build folder where none is installed, the build's module folder.
// From the executable's own location, never from the environment.
std::filesystem::path installed_module_file(const std::string& file_name);

// Installed read-only files (default.cal, language files, candles.loc, pick lists) are looked up in the
// data folder first, then in installed_share_folder(). Returns the first existing path, or nothing.
std::optional<std::filesystem::path> find_installed_file(const std::filesystem::path& data_folder,
                                                          const std::string& name);

}  // namespace spiro::core
