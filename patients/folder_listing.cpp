#include "patients/folder_listing.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/cp1252.h"

namespace spiro::patients {

namespace {
unsigned char upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Latin-1 lower-case letters, except the division sign (F7) and y with diaeresis (FF, below).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A:
            return 0x8A;  // s caron
        case 0x9C:
            return 0x8C;  // oe
        case 0x9E:
            return 0x8E;  // z caron
        case 0xFF:
            return 0x9F;  // y diaeresis
        default:
            return c;
    }
}

bool has_spi_extension(std::string_view name) {
    if (name.size() < 4) return false;
    return fold_upper(name.substr(name.size() - 4)) == ".SPI";
}

// Appends the entries of `folder` whose names end in ".spi" (any case), in the folder's own order, each as
// its Windows-1252 name and `folder / name`. The folder is read straight with readdir, so that an entry
// costs its name and its one path rather than a path built, split and copied again for every step. Returns
// the error of opening or reading the folder.
std::error_code append_spi_entries(const std::filesystem::path& folder, std::vector<ListedName>& names) {
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) return {errno, std::generic_category()};
    std::error_code error;
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(stream);
        if (entry == nullptr) {
            if (errno != 0) error.assign(errno, std::generic_category());
            break;
        }
        const std::string_view on_disk(entry->d_name);
        if (on_disk == "." || on_disk == "..") continue;
        std::string name = platform::utf8_to_cp1252(on_disk);
        if (has_spi_extension(name)) names.push_back({std::move(name), folder / on_disk});
    }
    ::closedir(stream);
    return error;
}
}  // namespace

std::string fold_upper(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    return folded;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool listing_before(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ua = upper(static_cast<unsigned char>(a[i]));
        const unsigned char ub = upper(static_cast<unsigned char>(b[i]));
        if (ua != ub) return ua < ub;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

FolderListing list_consultation_files(const std::filesystem::path& folder) {
    FolderListing listing;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return listing;
    error = append_spi_entries(folder, listing.names);
    if (error) {
        listing.names.clear();
        listing.error = "Cannot list " + platform::path_text(folder) + ": " + error.message() + ".";
        return listing;
    }
    // Sorted by listing_before's order, with each name folded once rather than in every comparison: the
    // folded names compared bytewise (shorter first when one begins the other), then the names themselves.
    struct Keyed {
        std::string folded;
        ListedName listed;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(listing.names.size());
    for (ListedName& listed : listing.names) keyed.push_back({fold_upper(listed.name), std::move(listed)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int by_folded = a.folded.compare(b.folded);
        return by_folded != 0 ? by_folded < 0 : a.listed.name < b.listed.name;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) listing.names[i] = std::move(keyed[i].listed);
    return listing;
}

}  // namespace spiro::patients
