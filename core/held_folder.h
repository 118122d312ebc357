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

// Writes `bytes` as the file `name` of the held folder, replacing a file of that name: the bytes go to an
// unnamed file (O_TMPFILE) of mode 0600, are flushed, get a hidden name of mode 0600 and are renamed over
// `name`; then the file takes `final_mode` and the folder is flushed. A write killed before the hidden name
// leaves nothing; one killed after it leaves a complete file that only the owner can read and that the
// stale-temporary removal deletes. On a file system without unnamed files, the hidden 0600 file is made
// first. `after_bytes` runs once the bytes are flushed, before anything is named (a test kills the write
// there). Returns the error (Windows-1252, naming `shown`) or nothing.
std::optional<std::string> publish_in_folder(const HeldFolder& folder, const std::string& name,
                                             const std::filesystem::path& shown,
                                             const std::vector<std::uint8_t>& bytes, mode_t final_mode,
                                             const std::function<void()>& after_bytes = {});

}  // namespace spiro::core
