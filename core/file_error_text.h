#pragma once
// The short wording in which record- and text-file errors are reported to the user: "File not found",
// "File access denied", "Disk full", "I/O error <n>". These messages carry no file name.
#include <string>

namespace spiro::core {

// The short text for an operating-system error number (errno).
std::string short_file_error_text(int error_number);

}  // namespace spiro::core
