/*
 * Finds the About module file, opens it through the core module opener and calls its entry; either
 * failure returns no module and a message.
 */
#include "ui/report/about_module_loader.h"

#include "core/data_folder.h"
#include "core/program_module.h"
#include "platform/cp1252.h"

namespace spiro::report {

std::filesystem::path about_module_file() {
    return core::installed_module_file(kAboutModuleFileName);
}

AboutModuleLoad load_about_module(const std::filesystem::path& file) {
    const core::ModuleEntry opened =
        core::open_module_entry(file, kAboutModuleEntry, "The About window's module");
    if (opened.entry == nullptr) return {nullptr, opened.error};
    const AboutModule* module = reinterpret_cast<AboutModuleEntry>(opened.entry)();
    // A null result from the entry is read as a module of another version.
    if (module == nullptr)
        return {nullptr, "The About window's module " + platform::path_text(file) +
                             " is of another version of the program; install the program again."};
    return {module, {}};
}

}  // namespace spiro::report
