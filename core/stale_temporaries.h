#pragma once
// The temporary files of the atomic writer (core/atomic_file.h, ".writing." and six characters) that a write
// killed between the temporary file and its rename leaves behind: complete hidden copies of what was being
// written. They are removed once they are old enough that no writer can still be at work on them; a younger
// one may belong to another workstation sharing the folder, which is writing it right now.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::core {

// A temporary file last written longer ago than this is left over.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Whether `name` is the name of one of the atomic writer's temporary files.
bool is_writer_temporary_name(std::string_view name);

struct StaleTemporaries {
    std::vector<std::filesystem::path> removed;
    std::vector<std::string> problems;  // Windows-1252: a file that could not be removed, and why
};

// Removes from `folder` (not its sub-folders) every regular file with a temporary's name that was last
// modified more than `age` ago by the file system's clock. A missing folder gives nothing.
StaleTemporaries remove_stale_temporaries(const std::filesystem::path& folder,
                                          std::chrono::seconds age = kStaleTemporaryAge);

}  // namespace spiro::core
