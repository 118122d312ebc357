#pragma once
// The database backup: copies the data files into a folder the user picks, each kind into a subfolder of its
// own name (tests, reports, settings, calibrations). It only adds files: a file that already exists in the
// backup is left as it is, so a second backup copies only what is new and a changed file keeps its older
// copy (the result names such copies). A copy is written under a hidden name, flushed, and only then takes
// its name, never over a file: a backup stopped part way leaves no cut copy under a file's name, so a copy
// that exists is whole and is kept whatever its size. Folders it creates get mode 0700 and copies mode 0600,
// because they hold patient data.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace spiro::core {

// Where the data files are (the settings' folders as they stand in memory, and the data folder).
struct BackupSources {
    std::filesystem::path tests_folder;
    std::filesystem::path reports_folder;
    std::filesystem::path calibrations_folder;
    std::filesystem::path data_folder;
};

struct BackupGroup {
    const char* target;   // subfolder of the backup folder
    int source;           // 0 tests, 1 reports, 2 data folder, 3 calibrations
    const char* pattern;  // "*.ext", matched without regard to case
};

// The groups in the order they are copied: consultations; report pages (metafiles, EMF and JPEG pages) and
// saved previews; pick lists, the settings file, calibration files and ".set" files of the data folder;
// calibration runs. Our own service settings file matches none of them.
const std::vector<BackupGroup>& backup_groups();

struct BackupResult {
    int copied = 0;
    int already_there = 0;              // targets that existed and were left as they are
    // Those of them that differ from their files now (or could not be read to compare), as the subfolder and
    // the name ("tests/NAME", Windows-1252), in the order they were met: the backup folder holds an older
    // version of these files, and only a backup into a new folder takes them as they are.
    std::vector<std::string> kept_differing;
    std::vector<std::string> failures;  // one line per file or folder that could not be copied or created
    // One line per backup folder whose copies, or the folders it created, were written but whose entries
    // could not be flushed to disk afterwards ("FOLDER: REASON"): the copies are there, but a power cut soon
    // after may still lose them.
    std::vector<std::string> unflushed;
};

// Copies every group into `backup_folder`. A folder it creates is flushed into its parent, as the copies
// are into theirs. `between_copies` runs before each group and after each copy
// (the window lets its timers run there); it may be empty. `after_copy_bytes` runs once a copy's bytes are
// written, before they are flushed and named (a test stops the backup there).
BackupResult backup_database(const std::filesystem::path& backup_folder, const BackupSources& sources,
                             const std::function<void()>& between_copies = {},
                             const std::function<void()>& after_copy_bytes = {});

// True when `name` matches a "*.ext" pattern, letters compared without regard to case.
bool backup_name_matches(const std::string& name, const std::string& pattern);

}  // namespace spiro::core
