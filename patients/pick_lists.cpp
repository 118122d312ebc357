/*
 * Reads, edits and writes the pick lists of the patient window, each a file of CR LF terminated
 * lines in the data folder. read_pick_list uses the data folder's own file and falls back to the
 * installed copy only when that file is missing. write_pick_list replaces the file atomically,
 * readable by its owner only. Every list except medication is kept in locale order with letter
 * case ignored: sort_pick_list orders a list, and add_to_pick_list inserts at the matching place.
 * Edits change only the vector in memory until write_pick_list is called.
 */
#include "patients/pick_lists.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>

#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::patients {

namespace fs = std::filesystem;

std::string_view pick_list_file_name(PickList list) {
    switch (list) {
        case PickList::company:
            return "Company.lst";
        case PickList::department:
            return "Department.lst";
        case PickList::industry:
            return "Industry.lst";
        case PickList::occupation:
            return "Occupation.lst";
        case PickList::medication:
            return "Medication.lst";
    }
    // Reached only for a value outside the enumerators, which gives an empty name.
    return "";
}

bool pick_list_sorted(PickList list) {
    return list != PickList::medication;
}

// A LF ends an entry and a CR before it is dropped, so both LF and CR LF files split the same way.
// For example, "A\r\n\r\nB\r\n\r\n" gives "A", "", "B": inner empty lines stay, trailing ones are
// dropped.
std::vector<std::string> split_pick_list(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> entries;
    std::string line;
    for (std::uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            entries.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) entries.push_back(std::move(line));
    while (!entries.empty() && entries.back().empty()) entries.pop_back();
    return entries;
}

// Every entry, the last one included, ends with CR LF, and split_pick_list reads exactly these
// entries back.
std::vector<std::uint8_t> join_pick_list(const std::vector<std::string>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& entry : entries) {
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

PickListRead read_pick_list_file(const fs::path& file) {
    PickListRead result;
    // One byte more than the limit is read, so a file over the limit is refused below instead of
    // being cut short.
    const core::RegularFileBytes read = core::read_regular_file(file, kMaxPickListBytes + 1);
    // A missing file is not an error: the result is returned with its default status and no
    // entries.
    if (read.status == core::RegularFile::Status::missing) return result;
    if (!read.ok()) {
        result.status = PickListRead::Status::failed;
        result.error = "Cannot read " + platform::path_text(file) + ": " + read.reason + ".";
        return result;
    }
    if (read.file_size > kMaxPickListBytes) {
        result.status = PickListRead::Status::failed;
        result.error = "Cannot read " + platform::path_text(file) + ": the file is larger than " +
                       std::to_string(kMaxPickListBytes) + " bytes.";
        return result;
    }
    result.status = PickListRead::Status::read;
    result.entries = split_pick_list(read.bytes);
    return result;
}

PickListRead read_pick_list(const fs::path& data_folder, PickList list) {
    const std::string name(pick_list_file_name(list));
    PickListRead own = read_pick_list_file(data_folder / name);
    // A file that exists but cannot be read is returned as failed; the installed copy is not used
    // in its place.
    if (own.status != PickListRead::Status::missing) return own;
    // None in the data folder: the list the program was installed with, when there is one.
    if (const auto installed = core::find_installed_file(data_folder, name))
        return read_pick_list_file(*installed);
    // When neither file exists, the result is the data folder's missing one, with no entries.
    return own;
}

std::optional<std::string> write_pick_list(const fs::path& data_folder, PickList list,
                                           const std::vector<std::string>& entries) {
    return core::write_file_atomically(data_folder / std::string(pick_list_file_name(list)),
                                       join_pick_list(entries), core::NewFileMode::owner_only_always);
}

namespace {
// Alphabetical order in the user's locale, letter case ignored.
class CaseBlindOrder {
  public:
    CaseBlindOrder() : collator_(QLocale()) { collator_.setCaseSensitivity(Qt::CaseInsensitive); }
    bool before(const std::string& a, const std::string& b) const {
        return collator_.compare(shown(a), shown(b)) < 0;
    }

  private:
    static QString shown(const std::string& text) {
        return QString::fromStdString(platform::cp1252_to_utf8(text));
    }
    QCollator collator_;
};
}  // namespace

void sort_pick_list(std::vector<std::string>& entries) {
    const CaseBlindOrder order;
    // The stable sort keeps entries that compare equal, such as ones differing only in case, in
    // their current order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&order](const std::string& a, const std::string& b) { return order.before(a, b); });
}

bool add_to_pick_list(std::vector<std::string>& entries, const std::string& text, bool sorted) {
    // The duplicate test is exact and case-sensitive, so "acme" is added even when "ACME" is
    // already listed.
    if (text.empty() || std::find(entries.begin(), entries.end(), text) != entries.end()) return false;
    if (!sorted) {
        entries.push_back(text);
        return true;
    }
    // After every entry that sorts before or together with it: an entry differing only in case goes next to
    // its twin.
    const CaseBlindOrder order;
    // upper_bound relies on `entries` already being in this order, as sort_pick_list leaves them.
    const auto place = std::upper_bound(
        entries.begin(), entries.end(), text,
        [&order](const std::string& value, const std::string& entry) { return order.before(value, entry); });
    entries.insert(place, text);
    return true;
}

bool remove_from_pick_list(std::vector<std::string>& entries, int selected) {
    // An index of -1 (no selection) or one past the end changes nothing and returns false.
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return false;
    entries.erase(entries.begin() + selected);
    return true;
}

}  // namespace spiro::patients
