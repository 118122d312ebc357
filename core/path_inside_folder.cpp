#include "core/path_inside_folder.h"

#include <system_error>

namespace spiro::core {

namespace {
// The absolute form with links and "." / ".." resolved and no trailing separator; empty on failure.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
    if (error) return {};
    if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
    return result;
}
}  // namespace

bool lies_inside_folder(const std::filesystem::path& folder, const std::filesystem::path& file) {
    const std::filesystem::path name = file.filename();
    if (folder.empty() || name.empty() || name == "." || name == "..") return false;

    const std::filesystem::path resolved_folder = resolved(folder);
    const std::filesystem::path resolved_parent =
        resolved(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    if (resolved_folder.empty() || resolved_parent.empty()) return false;

    // Compare whole path components: "/data/tests2" does not lie inside "/data/tests".
    auto parent_part = resolved_parent.begin();
    for (const auto& folder_part : resolved_folder) {
        if (parent_part == resolved_parent.end() || *parent_part != folder_part) return false;
        ++parent_part;
    }
    return true;
}

}  // namespace spiro::core
