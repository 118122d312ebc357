#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace spiro::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Where a test writes a picture for review: inside `folder` (removed with it), or in the folder that
// $SPIRO_TEST_PICTURES names when it is set, so that the pictures can be kept and looked at.
std::filesystem::path picture_file(const TempFolder& folder, const std::string& name);

// The names of the entries of `folder`, sorted; none when the folder does not exist.
std::vector<std::string> sorted_file_names(const std::filesystem::path& folder);

std::vector<unsigned char> read_file_bytes(const std::filesystem::path& file);
void write_file_bytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace spiro::test
