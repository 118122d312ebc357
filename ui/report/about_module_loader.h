#pragma once
// Finds and opens the About window's module (ui/report/about_module.h). It lies in the program's private
// library folder: the installed one beside the running program's folder (../lib/spirometer from bin/),
// or, for a program run from inside its build folder where none is installed, the build's module folder.
// The path comes from the executable's own location, never from the environment.
#include <filesystem>
#include <string>

#include "ui/report/about_module.h"

namespace spiro::report {

struct AboutModuleLoad {
    const AboutModule* module = nullptr;  // none when it could not be opened
    std::string error;                    // why not, for a message; empty when opened
};

// The module file of the running program.
std::filesystem::path about_module_file();

// Opens `file` (once per process; it stays open to the end) and takes its entry.
AboutModuleLoad load_about_module(const std::filesystem::path& file);

}  // namespace spiro::report
