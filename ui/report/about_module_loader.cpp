#include "ui/report/about_module_loader.h"

#include <QLibrary>
#include <system_error>

#include "core/data_folder.h"
#include "platform/cp1252.h"

namespace spiro::report {

std::filesystem::path about_module_file() {
    return core::installed_module_file(kAboutModuleFileName);
}

AboutModuleLoad load_about_module(const std::filesystem::path& file) {
    const std::string reinstall = "The About window's module " + platform::path_text(file) + " ";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {nullptr, reinstall + "is missing; install the program again."};
    QLibrary library(QString::fromStdString(file.string()));
    if (!library.load())
        return {nullptr, reinstall + "could not be opened: " + library.errorString().toStdString()};
    const auto entry = reinterpret_cast<AboutModuleEntry>(library.resolve(kAboutModuleEntry));
    const AboutModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr)
        return {nullptr, reinstall + "is of another version of the program; install the program again."};
    return {module, {}};
}

}  // namespace spiro::report
