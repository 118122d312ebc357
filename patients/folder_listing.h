#pragma once
// The folder listing: the names of the consultation files ("*.spi", any letter case) in the tests folder,
// in one fixed order that does not depend on the locale, so that workstations sharing a folder agree on
// every position. A name's position in the listing is its record's position in `index.idx`.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::patients {

// A Windows-1252 text folded to upper case (ASCII and the accented letters of the code page).
std::string fold_upper(std::string_view text);
// Equal when the texts are equal without regard to letter case.
bool same_ignoring_case(std::string_view a, std::string_view b);
// The listing order: the texts folded to upper case, then their bytes, so names that differ only in case
// keep a fixed order and both stay.
bool listing_before(std::string_view a, std::string_view b);

// One listed consultation file.
struct ListedName {
    std::string name;            // the file name as Windows-1252 text (the index record's name)
    std::filesystem::path file;  // its path as found on disk
};

struct FolderListing {
    std::vector<ListedName> names;  // in listing order
    std::string error;              // the folder exists but cannot be read; the listing is then empty
};

// Every entry of `folder` whose name ends in ".spi" in any letter case, sorted in listing order. A missing
// folder gives an empty listing and no error.
FolderListing list_consultation_files(const std::filesystem::path& folder);

}  // namespace spiro::patients
