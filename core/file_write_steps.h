#pragma once
// Steps shared by the writers of whole files (core/atomic_file.cpp, core/held_folder.cpp).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace spiro::core {

// Writes every byte to `fd`, going on after a signal interrupts a write; false on any other failure (errno
// says why).
bool write_all(int fd, const std::vector<std::uint8_t>& bytes);

// "Cannot write FILE: REASON", FILE as the program shows paths.
std::string write_failure(const std::filesystem::path& file, int error_number);

// "FILE was written, but its folder could not be flushed to disk (REASON). The file is saved: ...": the file
// is in place, but a power cut may still lose its new name. Said so that nobody saves it a second time.
std::string folder_flush_failure(const std::filesystem::path& file, int error_number);

}  // namespace spiro::core
