#pragma once
// The short wording in which record- and text-file errors are reported to the user: "File not found",
// "File access denied", "Disk full", and any other cause in the system's words ("Is a directory"). These
// messages carry no file name.
#include <string>

namespace spiro::core {

// The short text for an operating-system error number (errno).
std::string short_file_error_text(int error_number);

// The short text for what RegularFile (core/regular_file.h) reports: its error number's text, or its reason
// when there is no number ("not a regular file").
std::string short_file_error_text(int error_number, const std::string& reason);

}  // namespace spiro::core
