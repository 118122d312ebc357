#pragma once
#include <filesystem>

namespace spiro::core {

// True when the name is not empty and names a file (not a folder) that opens for reading. Nothing is read.
bool file_exists(const std::filesystem::path& file);

}  // namespace spiro::core
