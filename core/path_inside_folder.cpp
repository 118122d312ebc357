#include "core/path_inside_folder.h"

#include <system_error>
#include <utility>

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

FolderBounds::FolderBounds(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) resolved_ = resolved(folder_);
}

bool FolderBounds::holds(const std::filesystem::path& file) const {
    const std::filesystem::path name = file.filename();
    if (folder_.empty() || name.empty() || name == "." || name == "..") return false;
    if (resolved_.empty()) return false;

    const std::filesystem::path parent =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The same components name the same folder, so its resolved form is the folder's own.
    const std::filesystem::path resolved_parent = parent == folder_ ? resolved_ : resolved(parent);
    if (resolved_parent.empty()) return false;

    // Compare whole path components: "/data/tests2" does not lie inside "/data/tests".
    auto parent_part = resolved_parent.begin();
    for (const auto& folder_part : resolved_) {
        if (parent_part == resolved_parent.end() || *parent_part != folder_part) return false;
        ++parent_part;
    }
    return true;
}

bool lies_inside_folder(const std::filesystem::path& folder, const std::filesystem::path& file) {
    return FolderBounds(folder).holds(file);
}

}  // namespace spiro::core
