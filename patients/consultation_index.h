#pragma once
// The tests folder's index file `index.idx`: one 2000-byte index record per listed consultation file, in
// listing order, so that the patient list is built without opening every consultation.
//
// Every access holds the exclusive lock on `index.lock` (platform/file_lock.h) for the whole
// read-modify-replace, since the folder may be shared by several workstations. A new index is written to a
// temporary file with a unique name and renamed over `index.idx`, so an index exists at every moment. It
// waits for the disk, so that a crash never leaves half of one, except where it replaces an index that would
// be built again anyway (replace_index_file). Reading a consultation for its record uses a scratch record
// and never touches the consultation on screen.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_image.h"
#include "core/consultation_reader.h"
#include "core/regular_file.h"
#include "patients/consultation_name.h"
#include "patients/folder_listing.h"
#include "patients/patients_state.h"
#include "platform/file_lock.h"
#include "platform/time_service.h"

namespace spiro::patients {

inline constexpr std::string_view kIndexFileName = "index.idx";
inline constexpr std::string_view kIndexLockName = "index.lock";
// A record whose name length is above this counts as damaged.
inline constexpr std::int32_t kMaxIndexNameLength = 200;

// What the consultation database takes from the settings and the text table.
struct DatabaseFolder {
    std::filesystem::path tests_folder;
    std::string site_tag;
    MonthTexts months;
    std::string all_text = "All";  // `txt_all`: the company filter that lists everyone
    platform::LockPolling polling;

    std::filesystem::path index_file() const { return tests_folder / kIndexFileName; }
    std::filesystem::path lock_file() const { return tests_folder / kIndexLockName; }
};

// A settings folder text as a path: Windows-1252 to the file system's form, relative ones in `data_folder`.
std::filesystem::path settings_folder_path(const std::string& text, const std::filesystem::path& data_folder);

// The names in an index file's bytes, and whether the index is damaged (size not a whole multiple of 2000,
// no record, or a name length above 200).
struct IndexNames {
    std::vector<std::string> names;
    bool damaged = false;
};
IndexNames index_record_names(const std::vector<std::uint8_t>& index_bytes);

// Why a file cannot be opened for reading ("Cannot open FILE: reason."), or nothing. A folder in a file's
// place cannot be opened.
std::optional<std::string> open_problem(const std::filesystem::path& file);

// One consultation's header read through a single open. `problem` is what open_problem says of the file (it
// cannot be opened, or a folder lies in its place), and nothing is read then; otherwise `read` is the header
// read's outcome, with the fields in `session` (anything else that is not a regular file is refused by it).
struct ListedHeader {
    std::optional<std::string> problem;
    core::ConsultationReadResult read;
};
ListedHeader read_listed_header(const std::filesystem::path& file, core::ses& session);
// The same, a file named directly in `folder` opened relative to it (a pass over the folder's files).
ListedHeader read_listed_header(const core::OpenFolder& folder, const std::filesystem::path& file,
                                core::ses& session);

// Appends to `index` the record of the file named `name`: the fields of `consultation`, the header read from
// it, or blank fields (nullptr) when the file is not a consultation. `record` is the buffer it is built in.
void append_index_record(core::ByteImage& record, const core::ses* consultation, std::string_view name,
                         std::vector<std::uint8_t>& index);

// The index record of one listed file, read through a scratch record. A file that is not a consultation
// gets a record with its name and blank fields. Returns the error when the file cannot be opened.
std::optional<std::string> record_for_file(const ListedName& listed, std::vector<std::uint8_t>& record);

// The index for `listing`: each listed file takes the first record of `old_index` that carries its name, and
// the files without one are read. `old_index` must not be damaged. Returns the error of a file that cannot be
// opened; nothing is built then.
std::optional<std::string> merged_index(const std::vector<ListedName>& listing,
                                        const std::vector<std::uint8_t>& old_index,
                                        std::vector<std::uint8_t>& new_index);

// The index read from every listed file.
std::optional<std::string> new_index(const std::vector<ListedName>& listing,
                                     std::vector<std::uint8_t>& index);

// The current index file, as the lock holder sees it.
struct IndexFileBytes {
    bool exists = false;
    std::vector<std::uint8_t> bytes;
    // Part of it was never written to disk (a hole, read as zeros): an index replaced without waiting for the
    // disk and caught by a crash. It counts as damaged.
    bool torn = false;
    std::string error;  // it exists but cannot be read
};
IndexFileBytes read_index_file(const std::filesystem::path& index_file);

// How a new index reaches the disk.
enum class IndexWrite {
    flushed,  // waits for the disk: the index it replaces would be trusted
    derived,  // does not wait: it replaces a missing, damaged or torn index, see replace_index_file
};

// While the caller holds the lock: when `index.idx` is in line with the folder's `entries` (one undamaged
// record for each entry, in listing order, each naming its entry, no hole), calls `each(k, entry, record)`
// for listing position k, in order, with the entry listed there (its position in `entries`) and the 2000
// bytes of its record, and returns true. The listing's order is taken from the records and checked, so the
// entries need no sort. Reads the index `records_a_read` whole records at a time (at least one) into one
// reused buffer, never whole, so no record is ever cut by a read. Returns false when it is not in line,
// missing or cannot be read; `each` may then have been called for the records before the one that showed it,
// and the caller brings the index in line instead (index_in_line_locked).
inline constexpr std::size_t kIndexRecordsARead = 64;
bool read_records_in_line(const DatabaseFolder& folder, FolderEntries& entries,
                          const std::function<void(std::size_t, std::uint32_t, const std::uint8_t*)>& each,
                          std::size_t records_a_read = kIndexRecordsARead);

// Replaces `index.idx` by `bytes` (atomically), or deletes it when `bytes` is empty, since an index without
// records counts as damaged. The caller holds the lock.
std::optional<std::string> replace_index_file(const std::filesystem::path& index_file,
                                              const std::vector<std::uint8_t>& bytes,
                                              IndexWrite write = IndexWrite::flushed);

// The listing and the index as they are once brought in line with each other.
struct LockedIndex {
    std::vector<ListedName> listing;
    std::vector<std::uint8_t> index;  // record k describes listing[k]; empty when no index is left
};

// What bringing the index in line does with the records of an undamaged index.
enum class IndexRecords {
    keep,       // each listed file keeps the first record that carries its name; files without one are read
    read_anew,  // every listed file's header is read again: a new index
};

// Lists the folder and brings `index.idx` in line with it, while the caller holds the lock: the records of
// an undamaged index are kept with `IndexRecords::keep` (a merge); otherwise, or when the index is damaged
// or missing, every file is read (a new index), except the files of which `read_now` holds a record (whole
// records in any order, each naming its file: what the repair read from the headers under the same lock).
// An index left with no record is deleted. The file is replaced only when its bytes change.
std::optional<std::string> index_in_line_locked(const DatabaseFolder& folder, IndexRecords records,
                                                LockedIndex& out,
                                                const std::vector<std::uint8_t>& read_now = {});

// The listing and the index as index_in_line_locked would bring them in line with `IndexRecords::keep`, but
// with nothing written: `out.index` is the index the folder's files and the current index give (the records
// of an undamaged index kept, the other files read), `index.idx` stays as it is. For a folder the program
// cannot write; the caller holds the lock or its shared form.
std::optional<std::string> index_in_line_unwritten(const DatabaseFolder& folder, LockedIndex& out);

// The same under the lock, which it takes: lists the folder and brings the index in line with it, keeping
// the records of files it already indexes (`IndexRecords::keep`) or writing a new index from every listed
// file's header (`IndexRecords::read_anew`). A damaged or missing index is built anew from the files; with
// no listed file no index is left. A missing tests folder is left alone.
std::optional<std::string> bring_index_in_line(const DatabaseFolder& folder, platform::TimeService& time,
                                               IndexRecords records);

// `update_index_record`: rewrites the record of `file` at its position in `listed` from the file's header.
// Does nothing when the file is not listed (the next rebuild indexes it). The record is written only when,
// under the lock, the record at that position carries the file's own name; otherwise another workstation has
// indexed a different listing, and the index is merged instead.
std::optional<std::string> update_index_record(const DatabaseFolder& folder, platform::TimeService& time,
                                               const ListedConsultations& listed,
                                               const std::filesystem::path& file);

}  // namespace spiro::patients
