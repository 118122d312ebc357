#pragma once
// Files that hold records (settings, consultations, index, calibration) are replaced whole: the new bytes go
// to a temporary file with a unique name in the same folder, are flushed to disk, and the temporary file is
// renamed over the old one. A crash or a full disk leaves either the old file or the new one, never half.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace spiro::core {

// How a new file's permissions are set (an existing file keeps its own, unless owner_only_always).
enum class NewFileMode {
    owner_only,  // 0600: files that hold patient data for this program alone
    ordinary,  // what the umask gives an ordinary new file (0666 less the umask): files another program reads
    owner_only_always,  // 0600 also when it replaces a file of other permissions: files in the data folder
};

// What the rename that publishes a new file may replace.
enum class Publish {
    replace,     // whatever the name holds: a file's own new version (settings, index, pick lists, ...)
    no_replace,  // nothing: a new consultation, whose name another workstation may have taken meanwhile
    // only the file `expected` identifies, the one this workstation read or wrote: a consultation rewritten
    // under its own name. Another workstation's newer file under the name is never replaced; nor is a file
    // put under the name since the read (or a name that holds nothing now: then nothing is replaced).
    replace_known,
};

struct PublishRule {
    Publish how = Publish::replace;
    FileIdentity expected;  // for replace_known
    // Runs once the new bytes are on disk, just before the name is published: a test puts another
    // workstation's write there.
    std::function<void()> before_publish;
};

enum class PublishOutcome {
    published,
    // the file is in place under its name, but its folder could not be flushed: a power cut before the system
    // writes the folder may still lose the new name. The file is saved; `error` says so.
    published_unflushed,
    name_taken,    // no_replace, and the name holds a file
    file_changed,  // replace_known, and the name holds another file than the one expected
    failed,        // the system refused a step (full disk, no permission, ...)
};

struct PublishResult {
    PublishOutcome outcome = PublishOutcome::failed;
    std::string error;       // why it was not published, naming the file (Windows-1252)
    FileIdentity published;  // the new file, once published
    bool ok() const { return outcome == PublishOutcome::published; }
    // The new file is under its name (flushed or not): the caller records it as saved.
    bool in_place() const {
        return outcome == PublishOutcome::published || outcome == PublishOutcome::published_unflushed;
    }
};

// Writes `bytes` to a temporary file in the folder of `file`, flushes it, publishes it under `file` by a
// rename as `rule` allows, and flushes the folder so that the new name survives a power cut. Nothing is
// left under a temporary name when it fails (a kill leaves one that the stale-temporary removal finds).
PublishResult publish_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                           NewFileMode mode, const PublishRule& rule);

// publish_file replacing whatever the name holds.
// Returns an error text naming the file and the system's reason (Windows-1252), or nothing on success. The
// text of a file written whose folder could not be flushed says that the file was written.
std::optional<std::string> write_file_atomically(const std::filesystem::path& file,
                                                 const std::vector<std::uint8_t>& bytes,
                                                 NewFileMode mode = NewFileMode::owner_only);

// The same replacement through a temporary file and a rename, but without waiting for the bytes to reach the
// disk (no fsync). Only for a file derived from others that the program builds again whenever it finds the
// file missing, short or with a part never written (a crash can leave any of these): the loss then costs one
// rebuild. Never for a file that is the only record of anything.
std::optional<std::string> write_derived_file_atomically(const std::filesystem::path& file,
                                                         const std::vector<std::uint8_t>& bytes,
                                                         NewFileMode mode = NewFileMode::owner_only);

// Makes `file` as an empty file of mode 0600 when no file of that name exists, for a writer that opens the
// file itself and would otherwise create it with the ordinary permissions (Qt's printer writing a PDF file of
// a patient's report): such a writer truncates the file and keeps its mode. An existing file is left as it
// is. True when the file was made here (the caller removes it when its writer then fails).
bool create_owner_only_file(const std::filesystem::path& file);

// Reads a whole file. Returns nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& file);

// Renames `from` to `to` only when `to` does not exist (Linux's rename would replace it silently).
// Returns an error text, or nothing on success.
std::optional<std::string> rename_no_replace(const std::filesystem::path& from,
                                             const std::filesystem::path& to);

}  // namespace spiro::core
