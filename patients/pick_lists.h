#pragma once
// The five pick lists behind the work and health fields of the patient window: Company.lst, Department.lst,
// Industry.lst, Occupation.lst and Medication.lst in the data folder. One entry per line, lines ended by
// CR LF, Windows-1252, no header. A list is rewritten whole, in the order its box holds, after every add or
// remove.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::patients {

enum class PickList { company, department, industry, occupation, medication };
inline constexpr std::array<PickList, 5> kPickLists = {
    PickList::company, PickList::department, PickList::industry, PickList::occupation, PickList::medication};

// The list's file name, in the spelling the files are created and looked up with.
std::string_view pick_list_file_name(PickList list);
// The company, department, industry and occupation boxes keep their entries in alphabetical order; the
// medication box keeps the order of its file and of adding.
bool pick_list_sorted(PickList list);

// Typed text in a pick-list box is at most this many characters.
inline constexpr int kPickListTypedLength = 28;
// A list file larger than this is refused rather than read in part (a rewrite would lose the rest).
inline constexpr std::size_t kMaxPickListBytes = 1024 * 1024;

// The entries of one list file: one a line, CR LF or LF, trailing empty lines dropped.
std::vector<std::string> split_pick_list(std::span<const std::uint8_t> bytes);
// The file's bytes: every entry followed by CR LF.
std::vector<std::uint8_t> join_pick_list(const std::vector<std::string>& entries);

struct PickListRead {
    enum class Status { read, missing, failed };
    Status status = Status::missing;
    std::vector<std::string> entries;
    std::string error;  // names the file, when failed
};

// Reads a list from the data folder; when it has none there, from the installed share folder. A FIFO, a
// device or a folder in the file's place, an unreadable file and one larger than kMaxPickListBytes fail
// with an error naming the file.
PickListRead read_pick_list_file(const std::filesystem::path& file);
PickListRead read_pick_list(const std::filesystem::path& data_folder, PickList list);

// Writes the entries to the list's file in the data folder, replacing it whole (temporary file and rename).
// Returns an error naming the file, or nothing.
std::optional<std::string> write_pick_list(const std::filesystem::path& data_folder, PickList list,
                                           const std::vector<std::string>& entries);

// Orders entries alphabetically without regard to letter case (stable: equal entries keep their order).
void sort_pick_list(std::vector<std::string>& entries);

// Adding the typed text: present when it equals an entry exactly (same characters, same case) or when it is
// empty; otherwise it is added, in its alphabetical place for a sorted list, at the end for another.
// Returns whether it was added.
bool add_to_pick_list(std::vector<std::string>& entries, const std::string& text, bool sorted);

// Removing the selected entry; nothing is removed when `selected` is not an entry's position. Returns
// whether an entry was removed.
bool remove_from_pick_list(std::vector<std::string>& entries, int selected);

}  // namespace spiro::patients
