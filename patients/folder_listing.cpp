#include "patients/folder_listing.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The ".spi" entries of a folder as read, before they are sorted: each entry's Windows-1252 name, and its
// name on disk and its name folded to upper case (the sort key) as ranges of two shared buffers, so that an
// entry costs one allocation for its name until the sorted listing is built.
struct FoundEntries {
    struct Entry {
        std::string name;
        std::uint32_t on_disk_at = 0, on_disk_size = 0;
        std::uint32_t folded_at = 0;  // its size is the name's
    };
    std::vector<Entry> entries;
    std::string on_disk;
    std::string folded;

    std::string_view on_disk_of(const Entry& e) const {
        return {on_disk.data() + e.on_disk_at, e.on_disk_size};
    }
    std::string_view folded_of(const Entry& e) const { return {folded.data() + e.folded_at, e.name.size()}; }
};

// Appends the entries of `folder` whose names end in ".spi" (any case), in the folder's own order. The folder
// is read straight with readdir, so that an entry costs its name rather than a path built, split and copied
// again for every step. Returns the error of opening or reading the folder.
std::error_code find_spi_entries(const std::filesystem::path& folder, FoundEntries& found) {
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
        if (!has_spi_extension(name)) continue;
        FoundEntries::Entry e;
        e.on_disk_at = static_cast<std::uint32_t>(found.on_disk.size());
        e.on_disk_size = static_cast<std::uint32_t>(on_disk.size());
        found.on_disk += on_disk;
        e.folded_at = static_cast<std::uint32_t>(found.folded.size());
        found.folded.resize(found.folded.size() + name.size());
        std::transform(name.begin(), name.end(), found.folded.begin() + e.folded_at,
                       [](char c) { return static_cast<char>(upper(static_cast<unsigned char>(c))); });
        e.name = std::move(name);
        found.entries.push_back(std::move(e));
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
    FoundEntries found;
    error = find_spi_entries(folder, found);
    if (error) {
        listing.error = "Cannot list " + platform::path_text(folder) + ": " + error.message() + ".";
        return listing;
    }
    // Sorted by listing_before's order, with each name folded once rather than in every comparison: the
    // folded names compared bytewise (shorter first when one begins the other), then the names themselves.
    // The positions are sorted, so that no name moves until the listing is built in its order.
    std::vector<std::uint32_t> order(found.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&found](std::uint32_t a, std::uint32_t b) {
        const FoundEntries::Entry& ea = found.entries[a];
        const FoundEntries::Entry& eb = found.entries[b];
        const int by_folded = found.folded_of(ea).compare(found.folded_of(eb));
        return by_folded != 0 ? by_folded < 0 : ea.name < eb.name;
    });
    // Each file's path is `folder / name`, built from one text so that it is split into its parts once.
    std::string prefix = folder.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    listing.names.reserve(order.size());
    std::string text;
    for (const std::uint32_t k : order) {
        FoundEntries::Entry& e = found.entries[k];
        text.reserve(prefix.size() + e.on_disk_size);
        text.assign(prefix).append(found.on_disk_of(e));
        listing.names.push_back({std::move(e.name), std::filesystem::path(text)});
    }
    return listing;
}

}  // namespace spiro::patients
