#include "patients/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/cp1252.h"

namespace spiro::patients {

namespace {
constexpr unsigned char upper_of(unsigned char c) {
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

// upper_of of every byte, worked out once by the compiler: every name of a folder is folded byte by byte.
constexpr std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = upper_of(static_cast<unsigned char>(c));
    return table;
}();

unsigned char upper(unsigned char c) {
    return kUpper[c];
}

bool has_spi_extension(std::string_view name) {
    return name.size() >= 4 && same_ignoring_case(name.substr(name.size() - 4), ".spi");
}

// 64 bits: the low ones choose a name's first slot, the high ones are its tag.
static_assert(sizeof(std::size_t) == 8);
std::size_t hash_of(std::string_view name) {
    return std::hash<std::string_view>{}(name);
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

// Room for what a folder of this size can hold, so that a large folder's entries and names are written
// once rather than copied each time they outgrow their memory. A folder's size is about the bytes of its
// entries (on ext4 8 bytes and the name rounded up to 4, at least 16 for a ".spi" name); memory reserved
// beyond what is written is never touched. An unusual size (another file system, a remote folder) only
// makes the estimate poor: the entries still grow past it, and it is capped.
void FolderEntries::reserve_for(std::uint64_t folder_size) {
    constexpr std::uint64_t kCap = std::uint64_t{64} << 20;
    const auto size = static_cast<std::size_t>(std::min(folder_size, kCap));
    entries_.reserve(size / 16);
    text_.reserve(2 * size);  // each name and its folded copy, at most the folder's bytes each
}

// The folder is read straight with readdir, so that an entry costs its name rather than a path built, split
// and copied again for every step.
std::error_code FolderEntries::read(const std::filesystem::path& folder) {
    prefix_ = folder.native();
    if (!prefix_.empty() && prefix_.back() != '/') prefix_ += '/';
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) return {errno, std::generic_category()};
    struct stat info {};
    if (::fstat(::dirfd(stream), &info) == 0 && info.st_size > 0) {
        reserve_for(static_cast<std::uint64_t>(info.st_size));
    }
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
        Entry e;
        e.at = static_cast<std::uint32_t>(text_.size());
        platform::append_utf8_as_cp1252(on_disk, text_);
        e.name_size = static_cast<std::uint32_t>(text_.size()) - e.at;
        if (!has_spi_extension(name_of(e))) {
            text_.resize(e.at);
            continue;
        }
        text_.resize(text_.size() + e.name_size);
        const auto name_begin = text_.begin() + e.at;
        std::transform(name_begin, name_begin + e.name_size, name_begin + e.name_size,
                       [](char c) { return static_cast<char>(upper(static_cast<unsigned char>(c))); });
        e.on_disk_size = static_cast<std::uint32_t>(on_disk.size());
        e.on_disk_is_name = on_disk == name_of(e);
        if (!e.on_disk_is_name) text_ += on_disk;
        entries_.push_back(e);
    }
    ::closedir(stream);
    return error;
}

void FolderEntries::build_lookup() {
    std::size_t slot_count = 16;
    while (slot_count < 2 * entries_.size()) slot_count *= 2;
    slots_.assign(slot_count, Slot{});
    const std::size_t mask = slot_count - 1;
    for (std::uint32_t k = 0; k < entries_.size(); ++k) {
        const std::size_t hash = hash_of(name_of(entries_[k]));
        std::size_t at = first_slot(hash);
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = {tag_of(hash), k + 1};
    }
}

std::uint32_t FolderEntries::find_from(std::size_t at, std::uint32_t tag, std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (; slots_[at].entry != 0; at = (at + 1) & mask) {
        if (slots_[at].tag != tag) continue;
        const std::uint32_t k = slots_[at].entry - 1;
        if (name_of(entries_[k]) == name) return k;
    }
    return kNone;
}

std::uint32_t FolderEntries::find(std::string_view name) const {
    if (slots_.empty()) return kNone;
    const std::size_t hash = hash_of(name);
    return find_from(first_slot(hash), tag_of(hash), name);
}

// In steps over a few names at a time: each step starts the fetches of the next level of memory for all its
// names (their slots, then the entries those slots hold, then those entries' names) before it waits for any.
// In a folder larger than the processor's caches each level is a miss, and misses started together overlap.
void FolderEntries::find_all(std::span<const std::string_view> names, std::span<std::uint32_t> found) const {
    if (slots_.empty()) {
        std::fill(found.begin(), found.end(), kNone);
        return;
    }
    constexpr std::size_t kStep = 16;
    std::array<std::size_t, kStep> at{};
    std::array<std::uint32_t, kStep> tag{};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t first = 0; first < names.size(); first += kStep) {
        const std::size_t count = std::min(kStep, names.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t hash = hash_of(names[first + i]);
            at[i] = first_slot(hash);
            tag[i] = tag_of(hash);
            __builtin_prefetch(&slots_[at[i]]);
        }
        // The first slot of a name's probe that carries its tag (or ends the probe): the slots before it hold
        // other names, so the lookup may start there.
        for (std::size_t i = 0; i < count; ++i) {
            while (slots_[at[i]].entry != 0 && slots_[at[i]].tag != tag[i]) at[i] = (at[i] + 1) & mask;
            if (slots_[at[i]].entry != 0) __builtin_prefetch(&entries_[slots_[at[i]].entry - 1]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t entry = slots_[at[i]].entry;
            if (entry != 0) __builtin_prefetch(text_.data() + entries_[entry - 1].at);
        }
        for (std::size_t i = 0; i < count; ++i) found[first + i] = find_from(at[i], tag[i], names[first + i]);
    }
}

// The folded names compared bytewise (shorter first when one begins the other), then the names themselves:
// listing_before's order, with each name folded once rather than in every comparison.
bool FolderEntries::before(std::uint32_t a, std::uint32_t b) const {
    const Entry& ea = entries_[a];
    const Entry& eb = entries_[b];
    const int by_folded = folded_of(ea).compare(folded_of(eb));
    return by_folded != 0 ? by_folded < 0 : name_of(ea) < name_of(eb);
}

std::string FolderEntries::path_text(std::uint32_t k) const {
    const Entry& e = entries_[k];
    std::string text;
    text.reserve(prefix_.size() + e.on_disk_size);
    text.append(prefix_).append(on_disk_of(e));
    return text;
}

ListedName FolderEntries::take(std::uint32_t k) const {
    return {std::string(name(k)), std::filesystem::path(path_text(k))};
}

std::vector<ListedName> FolderEntries::take_sorted() const {
    // The positions are sorted, so that no name moves until the listing is built in its order.
    std::vector<std::uint32_t> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
    std::vector<ListedName> names;
    names.reserve(order.size());
    for (const std::uint32_t k : order) names.push_back(take(k));
    return names;
}

FolderListing list_consultation_files(const std::filesystem::path& folder) {
    FolderListing listing;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return listing;
    FolderEntries entries;
    error = entries.read(folder);
    if (error) {
        listing.error = "Cannot list " + platform::path_text(folder) + ": " + error.message() + ".";
        return listing;
    }
    listing.names = entries.take_sorted();
    return listing;
}

}  // namespace spiro::patients
