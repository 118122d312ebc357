#pragma once
// The folder listing: the names of the consultation files ("*.spi", any letter case) in the tests folder,
// in one fixed order that does not depend on the locale, so that workstations sharing a folder agree on
// every position. A name's position in the listing is its record's position in `index.idx`.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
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

// The ".spi" entries of a folder in the folder's own order, not yet sorted. Their names (Windows-1252, folded
// to upper case for the order, and on disk where that differs) are kept side by side in one shared buffer, so
// that an entry costs no allocation until it is taken and its names are near each other in memory. The
// listing is built from them either by sorting (list_consultation_files), or, without a sort, by following
// names that claim to be in listing order already (the records of an index) and checking each one against
// the entries with `find` and `before`.
class FolderEntries {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Reads the entries of `folder`. Returns the error of opening or reading it.
    std::error_code read(const std::filesystem::path& folder);
    std::size_t size() const { return entries_.size(); }

    // Makes `find` work: a table of the names, built once after `read`.
    void build_lookup();
    // The entry whose Windows-1252 name is `name`, or kNone (always before build_lookup). Of two entries that
    // share a name (two names on disk that give the same Windows-1252 text) it finds one only.
    std::uint32_t find(std::string_view name) const;
    // find for each of `names`, into `found` (as many): the same entries, with the table's and the names'
    // memory fetched for all of them before any is compared, so that a large folder's lookups wait for
    // memory side by side rather than one after the other.
    void find_all(std::span<const std::string_view> names, std::span<std::uint32_t> found) const;
    // Whether entry a comes before entry b in listing order (listing_before of their names).
    bool before(std::uint32_t a, std::uint32_t b) const;

    // Entry k's Windows-1252 name (the index record's name).
    std::string_view name(std::uint32_t k) const { return name_of(entries_[k]); }
    // Entry k's name on disk, and the folder's path with its '/': joined, they are the entry's path.
    std::string_view on_disk_name(std::uint32_t k) const { return on_disk_of(entries_[k]); }
    std::string_view folder_head() const { return prefix_; }
    // The bytes the entries' names take here (each name, folded, and on disk where that differs).
    std::size_t text_size() const { return text_.size(); }
    // Entry k's path as text: the folder's path and the name on disk. No path object is made: one is made
    // only where the file is opened.
    std::string path_text(std::uint32_t k) const;
    // Entry k as a listed name with its path.
    ListedName take(std::uint32_t k) const;
    // Every entry, sorted in listing order.
    std::vector<ListedName> take_sorted() const;

  private:
    // Room for the entries of a folder whose size is `folder_size` bytes.
    void reserve_for(std::uint64_t folder_size);

    // At `at` in text_: the Windows-1252 name, then the same folded, then the name on disk unless it is the
    // Windows-1252 name itself (a name in ASCII).
    struct Entry {
        std::uint32_t at = 0, name_size = 0, on_disk_size = 0;
        bool on_disk_is_name = true;
    };
    std::string_view name_of(const Entry& e) const { return {text_.data() + e.at, e.name_size}; }
    std::string_view folded_of(const Entry& e) const {
        return {text_.data() + e.at + e.name_size, e.name_size};
    }
    std::string_view on_disk_of(const Entry& e) const {
        if (e.on_disk_is_name) return name_of(e);
        return {text_.data() + e.at + 2 * std::size_t{e.name_size}, e.on_disk_size};
    }

    std::string prefix_;  // the folder's path and a '/': each file's path is built from one text
    std::vector<Entry> entries_;
    std::string text_;
    // `find`'s open-addressing table, indexed by the low bits of a name's hash. The high bits are kept as a
    // tag, so that a slot of another name is passed over without visiting that name.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;  // entry + 1, 0 for an empty slot
    };
    std::size_t first_slot(std::size_t hash) const { return hash & (slots_.size() - 1); }
    static std::uint32_t tag_of(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    // The entry named `name` whose hash is `hash`, probing from slot `at` on, or kNone.
    std::uint32_t find_from(std::size_t at, std::uint32_t tag, std::string_view name) const;
    std::vector<Slot> slots_;
};

}  // namespace spiro::patients
