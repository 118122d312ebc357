/*
 * Creates a uniquely named folder under the system temporary folder for each test and removes it,
 * with everything in it, when the test ends; the other functions list, read and write files for
 * tests. The destructor first gives the owner every right on the folder itself so that removal
 * still works after a test has left it unwritable.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace spiro::test {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must live in a writable string
    // buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "spiro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Errors are collected rather than thrown so that the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path picture_file(const TempFolder& folder, const std::string& name) {
    const char* kept = std::getenv("SPIRO_TEST_PICTURES");
    // An empty value counts as unset.
    if (kept != nullptr && *kept != '\0') return std::filesystem::path(kept) / name;
    return folder / name;
}

std::vector<std::string> sorted_file_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<unsigned char> read_file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file_bytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace spiro::test
