#include "patients/consultation_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <system_error>
#include <unordered_map>

#include "core/atomic_file.h"
#include "core/byte_image.h"
#include "core/consultation_reader.h"
#include "core/index_record.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::patients {

namespace I = core::index_layout;

namespace {
constexpr std::size_t kRecord = I::kRecordSize;

// The stored name of the record at `record`, or nothing when its length is outside 0..200.
std::optional<std::string_view> record_name(const std::uint8_t* record) {
    const std::uint8_t* stored = record + I::kFileName.length_offset;  // little-endian int32
    const auto length = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(stored[0]) | static_cast<std::uint32_t>(stored[1]) << 8 |
        static_cast<std::uint32_t>(stored[2]) << 16 | static_cast<std::uint32_t>(stored[3]) << 24);
    if (length < 0 || length > kMaxIndexNameLength) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(record + I::kFileName.offset),
                            static_cast<std::size_t>(length));
}

// Whether the index holds one undamaged record for each listed file, in listing order, each naming its file:
// the index is in line with the listing. Compares the stored names in place.
bool names_listing(const std::vector<std::uint8_t>& index, const std::vector<ListedName>& listing) {
    if (listing.empty() || index.size() != listing.size() * kRecord) return false;
    for (std::size_t k = 0; k < listing.size(); ++k) {
        const std::optional<std::string_view> name = record_name(index.data() + k * kRecord);
        if (!name || *name != listing[k].name) return false;
    }
    return true;
}

// Whether part of the file before its end was never written (a hole). lseek's SEEK_HOLE gives the first hole,
// which is the end of the file when there is none; a file system that does not track holes says so.
bool has_hole(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool hole = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const off_t first = ::lseek(fd, 0, SEEK_HOLE);
        hole = first >= 0 && first < info.st_size;
    }
    ::close(fd);
    return hole;
}
}  // namespace

std::filesystem::path settings_folder_path(const std::string& text,
                                           const std::filesystem::path& data_folder) {
    std::filesystem::path folder(platform::cp1252_to_utf8(text));
    if (folder.is_relative() && !data_folder.empty()) folder = data_folder / folder;
    return folder;
}

IndexNames index_record_names(const std::vector<std::uint8_t>& index) {
    IndexNames result;
    const std::size_t n = index.size() / kRecord;
    if (n < 1 || index.size() != n * kRecord) {
        result.damaged = true;
        return result;
    }
    result.names.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::optional<std::string_view> name = record_name(index.data() + k * kRecord);
        if (!name) {
            result.damaged = true;
            result.names.clear();
            return result;
        }
        result.names.emplace_back(*name);
    }
    return result;
}

std::optional<std::string> open_problem(const std::filesystem::path& file) {
    // Without blocking, so that a FIFO in the file's place cannot hang the open; the readers that follow
    // take regular files only (core/regular_file.h).
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return "Cannot open " + platform::path_text(file) + ": " + std::strerror(errno) + ".";
    struct stat info {};
    const bool is_folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    if (is_folder) return "Cannot open " + platform::path_text(file) + ": " + std::strerror(EISDIR) + ".";
    return std::nullopt;
}

namespace {
ListedHeader read_opened_header(core::RegularFile& in, const std::filesystem::path& file,
                                core::ses& session) {
    ListedHeader result;
    // The open's own error, or a folder, is the problem (error number 0 means "not a regular file").
    if (!in.is_open() && in.error_number() != 0) {
        result.problem = "Cannot open " + platform::path_text(file) + ": " + in.reason() + ".";
        return result;
    }
    result.read = core::read_consultation_header(in, file, session, core::ConsultationReadOptions{});
    return result;
}
}  // namespace

ListedHeader read_listed_header(const std::filesystem::path& file, core::ses& session) {
    core::RegularFile in(file);
    return read_opened_header(in, file, session);
}

ListedHeader read_listed_header(const core::OpenFolder& folder, const std::filesystem::path& file,
                                core::ses& session) {
    core::RegularFile in(folder, file);
    return read_opened_header(in, file, session);
}

void append_index_record(core::ByteImage& record, const core::ses* consultation, std::string_view name,
                         std::vector<std::uint8_t>& index) {
    static const core::ses blank;  // not a consultation: its name and blank fields
    record.bytes().assign(kRecord, std::uint8_t{0});  // bytes that no field covers stay zero
    core::prepare_index_buffer(record, consultation ? *consultation : blank, name);
    index.insert(index.end(), record.bytes().begin(), record.bytes().end());
}

namespace {
// Index records read from consultation headers, one scratch record and one record buffer for every file.
class RecordReader {
  public:
    // Opens the files named directly in `folder` relative to it from now on.
    void hold_folder(const std::filesystem::path& folder) { folder_.emplace(folder); }
    bool holds_folder() const { return folder_.has_value(); }

    // Appends the record of `listed` to `index`. Returns the error when the file cannot be opened.
    std::optional<std::string> append(const ListedName& listed, std::vector<std::uint8_t>& index) {
        // The record takes header fields only: the samples and the picture are not read. A header read that
        // succeeds sets every field the record takes, so the scratch record needs no clearing between files.
        const ListedHeader header = folder_ ? read_listed_header(*folder_, listed.file, scratch_)
                                            : read_listed_header(listed.file, scratch_);
        if (header.problem) return header.problem;
        append_index_record(record_, header.read.ok() ? &scratch_ : nullptr, listed.name, index);
        return std::nullopt;
    }

  private:
    std::optional<core::OpenFolder> folder_;
    core::ses scratch_;
    core::ByteImage record_{kRecord};
};
}  // namespace

std::optional<std::string> record_for_file(const ListedName& listed, std::vector<std::uint8_t>& record) {
    record.clear();
    RecordReader reader;
    return reader.append(listed, record);
}

std::optional<std::string> merged_index(const std::vector<ListedName>& listing,
                                        const std::vector<std::uint8_t>& old_index,
                                        std::vector<std::uint8_t>& result) {
    std::unordered_map<std::string, std::size_t> first_record;
    if (!old_index.empty()) {
        const IndexNames old_names = index_record_names(old_index);
        first_record.reserve(old_names.names.size());
        for (std::size_t i = 0; i < old_names.names.size(); ++i) first_record.emplace(old_names.names[i], i);
    }

    std::vector<std::uint8_t> index;
    index.reserve(listing.size() * kRecord);
    RecordReader reader;
    for (const ListedName& listed : listing) {
        const auto found = first_record.find(listed.name);
        if (found != first_record.end()) {
            const auto from = old_index.begin() + static_cast<std::ptrdiff_t>(found->second * kRecord);
            index.insert(index.end(), from, from + kRecord);
            continue;
        }
        // A listing names the files of one folder: it is held open from the first file read on.
        if (!reader.holds_folder()) reader.hold_folder(listed.file.parent_path());
        if (auto problem = reader.append(listed, index)) return problem;
    }
    result = std::move(index);
    return std::nullopt;
}

std::optional<std::string> new_index(const std::vector<ListedName>& listing,
                                     std::vector<std::uint8_t>& result) {
    return merged_index(listing, {}, result);
}

IndexFileBytes read_index_file(const std::filesystem::path& index_file) {
    IndexFileBytes result;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(index_file, error);
    if (status.type() == std::filesystem::file_type::not_found) return result;
    result.exists = true;
    // A regular file only, read without blocking (a FIFO or a device in its place is refused at once).
    core::RegularFileBytes read =
        core::read_regular_file(index_file, std::numeric_limits<std::size_t>::max());
    if (!read.ok()) {
        result.error = "Cannot read " + platform::path_text(index_file) + ": " + read.reason + ".";
        return result;
    }
    result.bytes = std::move(read.bytes);
    result.torn = has_hole(index_file);
    return result;
}

bool read_records_in_line(const DatabaseFolder& folder, FolderEntries& entries,
                          const std::function<void(std::size_t, std::uint32_t, const std::uint8_t*)>& each,
                          std::size_t records_a_read) {
    const std::size_t n = entries.size();
    if (n == 0) return false;
    const std::filesystem::path file = folder.index_file();
    // A regular file only, read without blocking, as read_index_file reads it.
    core::RegularFile in(file);
    if (!in.is_open() || in.size() != n * kRecord || has_hole(file)) return false;
    entries.build_lookup();
    // 64 records (128,000 bytes) a read unless told: the buffer stays in the processor's cache and is used
    // again, where a whole index of 10,000 records would be 20 MB of fresh memory to fault in and give back
    // each time.
    const std::size_t window = std::clamp<std::size_t>(records_a_read, 1, n);
    std::vector<std::uint8_t> chunk(window * kRecord);
    std::vector<std::string_view> names(window);
    std::vector<std::uint32_t> found(window);
    std::uint32_t previous = FolderEntries::kNone;
    for (std::size_t first = 0; first < n; first += window) {
        const std::size_t count = std::min(window, n - first);
        std::size_t got = 0;
        if (!in.read(chunk.data(), count * kRecord, got) || got != count * kRecord) return false;
        for (std::size_t k = 0; k < count; ++k) {
            const std::optional<std::string_view> name = record_name(chunk.data() + k * kRecord);
            if (!name) return false;
            names[k] = *name;
        }
        entries.find_all(std::span(names.data(), count), std::span(found.data(), count));
        // The records are the entries in listing order when each names an entry and comes after the one
        // before it: n names, each after the last, are n different entries, so every entry is named once
        // and the order is the one sorting the entries would give. No sort is needed.
        for (std::size_t k = 0; k < count; ++k) {
            if (found[k] == FolderEntries::kNone) return false;
            if (previous != FolderEntries::kNone && !entries.before(previous, found[k])) return false;
            previous = found[k];
        }
        for (std::size_t k = 0; k < count; ++k) each(first + k, found[k], chunk.data() + k * kRecord);
    }
    return true;
}

std::optional<std::string> replace_index_file(const std::filesystem::path& index_file,
                                              const std::vector<std::uint8_t>& bytes, IndexWrite write) {
    // An index that replaces a missing, damaged or torn one is derived from the consultations' headers alone,
    // so it need not wait for the disk (that wait is most of a rebuild's time). Should a crash lose it, the
    // next list finds one of: the index it replaced (missing, damaged or torn), no index, a short one (a size
    // that is not a whole number of records counts as damaged; whole records are the new ones), or the new
    // one with parts never written, which read as zeros and show as holes (read_index_file: torn). Each is
    // built again from the headers; a record cut by a hole after its name is never trusted, since the whole
    // index is. The crash costs one rebuild, never a consultation nor a wrong list. Every other index write
    // waits: the index it replaces would be trusted and could bring back records that are out of date.
    if (!bytes.empty()) {
        return write == IndexWrite::derived ? core::write_derived_file_atomically(index_file, bytes)
                                            : core::write_file_atomically(index_file, bytes);
    }
    std::error_code error;
    std::filesystem::remove(index_file, error);
    if (error) return "Cannot delete " + platform::path_text(index_file) + ": " + error.message() + ".";
    return std::nullopt;
}

namespace {
// Whether bringing the index in line writes `index.idx`.
enum class IndexWriting { write, none };

std::optional<std::string> line_up(const DatabaseFolder& folder, IndexRecords records, LockedIndex& out,
                                   const std::vector<std::uint8_t>& read_now, IndexWriting writing) {
    const bool keep_records = records == IndexRecords::keep;
    FolderListing listing = list_consultation_files(folder.tests_folder);
    if (!listing.error.empty()) return listing.error;
    IndexFileBytes current = read_index_file(folder.index_file());
    if (!current.error.empty()) return current.error;
    const bool readable = current.exists && !current.torn;
    // An index whose records name the listed files in listing order is in line already: the merge would
    // rebuild the same bytes, so nothing is copied, compared or written.
    if (keep_records && readable && names_listing(current.bytes, listing.names)) {
        out.listing = std::move(listing.names);
        out.index = std::move(current.bytes);
        return std::nullopt;
    }
    const IndexNames names = readable ? index_record_names(current.bytes) : IndexNames{{}, true};
    // The index the next list would trust if this one were lost (see replace_index_file).
    const bool trusted = !names.damaged;
    const bool usable = keep_records && trusted;

    std::vector<std::uint8_t> index;
    // A new index takes the records read under this lock already (the repair's); it reads the other files.
    if (auto problem = merged_index(listing.names, usable ? current.bytes : read_now, index)) return problem;
    const bool unchanged = current.exists ? index == current.bytes && !index.empty() : index.empty();
    if (!unchanged && writing == IndexWriting::write) {
        if (auto problem = replace_index_file(folder.index_file(), index,
                                              trusted ? IndexWrite::flushed : IndexWrite::derived)) {
            return problem;
        }
    }
    out.listing = std::move(listing.names);
    out.index = std::move(index);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> index_in_line_locked(const DatabaseFolder& folder, IndexRecords records,
                                                LockedIndex& out, const std::vector<std::uint8_t>& read_now) {
    return line_up(folder, records, out, read_now, IndexWriting::write);
}

std::optional<std::string> index_in_line_unwritten(const DatabaseFolder& folder, LockedIndex& out) {
    return line_up(folder, IndexRecords::keep, out, {}, IndexWriting::none);
}

namespace {
// What a lock that could not be taken before anything was written means to the user.
constexpr const char* kNothingChanged = " Nothing was changed; please try again.";
}  // namespace

std::optional<std::string> bring_index_in_line(const DatabaseFolder& folder, platform::TimeService& time,
                                               IndexRecords records) {
    std::error_code missing;
    if (!std::filesystem::is_directory(folder.tests_folder, missing)) return std::nullopt;
    platform::FileLock lock;
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling))
        return *problem + kNothingChanged;
    LockedIndex ignored;
    return index_in_line_locked(folder, records, ignored);
}

std::optional<std::string> update_index_record(const DatabaseFolder& folder, platform::TimeService& time,
                                               const ListedConsultations& listed,
                                               const std::filesystem::path& file) {
    std::size_t position = listed.size();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Compared as paths (part by part), without making a path of each listed file's text.
        if (file.compare(listed[i].file) == 0) {
            position = i;
            break;
        }
    }
    if (position == listed.size()) return std::nullopt;
    const ListedName name{std::string(listed[position].name), file};

    std::error_code missing;
    if (!std::filesystem::is_directory(folder.tests_folder, missing)) return std::nullopt;
    platform::FileLock lock;
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling)) return problem;
    IndexFileBytes current = read_index_file(folder.index_file());
    if (!current.error.empty()) return current.error;
    const IndexNames names = index_record_names(current.bytes);
    const bool in_place = current.exists && !current.torn && !names.damaged &&
                          position < names.names.size() && names.names[position] == name.name;
    std::vector<std::uint8_t> index = std::move(current.bytes);
    if (!in_place) {
        // Another workstation indexed a different listing: merge, then find the file's position there.
        LockedIndex locked;
        if (auto problem = index_in_line_locked(folder, IndexRecords::keep, locked)) return problem;
        position = locked.listing.size();
        for (std::size_t i = 0; i < locked.listing.size(); ++i) {
            if (locked.listing[i].name == name.name) position = i;
        }
        if (position == locked.listing.size()) return std::nullopt;  // the file is gone
        index = std::move(locked.index);
    }
    std::vector<std::uint8_t> record;
    if (auto problem = record_for_file(name, record)) return problem;
    std::copy(record.begin(), record.end(), index.begin() + static_cast<std::ptrdiff_t>(position * kRecord));
    return replace_index_file(folder.index_file(), index);
}

}  // namespace spiro::patients
