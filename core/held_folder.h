#pragma once
// A folder resolved once and held open (O_PATH), so that what is checked about it and what is written into
// it are the same folder: a name on the folder's path that is swapped for a link to another folder between
// the check and the write cannot send the write elsewhere, since nothing resolves the path a second time.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spiro::core {

// A folder's device and inode.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// The folder a path leads to now (links followed), or nothing when it leads to no folder.
std::optional<FolderId> folder_id(const std::filesystem::path& folder);

class HeldFolder {
  public:
    // Resolves `folder` once and holds it; `error_number` says why when it is not a folder that can be held.
    explicit HeldFolder(const std::filesystem::path& folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int error_number() const { return error_number_; }
    int descriptor() const { return fd_; }

    // The held folder and every folder above it as they stand now, the held one first, up to the root.
    std::vector<FolderId> lineage() const;

  private:
    int fd_ = -1;
    int error_number_ = 0;
};

// One file to put into a held folder.
struct FolderFile {
    const HeldFolder* folder = nullptr;
    std::string name;             // its name in the folder
    std::filesystem::path shown;  // the path that messages name
    std::vector<std::uint8_t> bytes;
    mode_t final_mode = 0600;  // the mode it takes once it has its name
};

// Puts `files` into their folders together or not at all. Each file's bytes go to an unnamed file (O_TMPFILE),
// which takes its `final_mode` and is flushed; only when every file is written so are they named, in their
// order, the last one last. A free name is linked straight to its file; a taken one is replaced by a rename
// from a hidden name given just before it. A name that fails takes back the names given before it: what each
// held is put back (an earlier file as a copy of its bytes and mode, read just before it was replaced, or the
// same link); where there was nothing, or the earlier file could not be read or put back, the new file is
// removed. Then the folders are flushed. A named file thus always has its final mode. A kill leaves, besides
// files named whole, at most a whole file under a hidden name of the atomic writer's form (between its
// hidden name and its rename: a new file, or the copy of an earlier one being put back), which the
// stale-temporary removal deletes. On a file system without unnamed
// files, each file is written under its hidden name, at mode 0600 until its bytes are all there.
// `after_bytes` runs once each file's bytes are flushed, before anything is named (a test acts there).
// Returns the error (Windows-1252, naming the file's `shown`) or nothing; a folder that could not be flushed
// after the files were named is reported as such (the files are in place).
std::optional<std::string> publish_together(const std::vector<FolderFile>& files,
                                            const std::function<void()>& after_bytes = {});

}  // namespace spiro::core
