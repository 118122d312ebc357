/*
 * Opens a module with dlopen and looks up one entry; each failure becomes a message that starts
 * with the module's description and its path.
 */
#include "core/program_module.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/cp1252.h"

namespace spiro::core {

ModuleEntry open_module_entry(const std::filesystem::path& file, const char* entry, const std::string& what) {
    const std::string module = what + " " + platform::path_text(file) + " ";
    std::error_code ec;
    // A missing file is reported before dlopen is tried, so the message gives an install hint
    // rather than a loader error.
    if (!std::filesystem::is_regular_file(file, ec))
        return {nullptr, module + "is missing; install the program again."};
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, module + "could not be opened: " + (why != nullptr ? why : "unknown error")};
    }
    void* found = ::dlsym(handle, entry);
    if (found == nullptr)
        return {nullptr, module + "is of another version of the program; install the program again."};
    return {found, {}};
}

}  // namespace spiro::core
