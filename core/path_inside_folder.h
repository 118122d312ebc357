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

// One folder resolved once, for judging many files as lies_inside_folder does: a pass over a folder's files
// (the repair names every consultation) resolves the folder once rather than once a file. A file whose
// parent is the folder exactly as given (component by component) shares the folder's resolved form; any
// other parent is resolved on its own, as lies_inside_folder does.
class FolderBounds {
  public:
    explicit FolderBounds(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    // lies_inside_folder(folder(), file), with the folder as it was resolved when this was made.
    bool holds(const std::filesystem::path& file) const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path resolved_;  // empty when the folder could not be resolved
};

}  // namespace spiro::core
