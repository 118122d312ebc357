#pragma once
// Opens one of the program's modules (libraries it opens with dlopen when first needed; their files are
// found by core::installed_module_file) and takes its one entry.
#include <filesystem>
#include <string>

namespace spiro::core {

struct ModuleEntry {
    void* entry = nullptr;  // the entry's address; none when the module could not be opened
    std::string error;      // why not, as a message starting with `what` and the file; empty when opened
};

// Opens `file` (it stays open to the end of the process) and looks up `entry`. `what` names the module
// for the message ("The calibration fit's module").
ModuleEntry open_module_entry(const std::filesystem::path& file, const char* entry, const std::string& what);

}  // namespace spiro::core
