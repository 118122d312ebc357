#pragma once
// Names built from patient or imported data become file paths; before such a path is written, it must be
// shown to lie inside the folder it was built for, so that no name can reach another folder.
#include <filesystem>

namespace spiro::core {

// True when `file` names an entry strictly inside `folder` (at any depth), after both are made absolute and
// the symbolic links and "." / ".." parts of `folder` and of the file's parent folder are resolved. The
// file's own name must not be empty, "." or "..". A symbolic link as the file itself is judged by where the
// link lies, not by its target: replacing the file replaces the link.
bool lies_inside_folder(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace spiro::core
