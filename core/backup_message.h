#pragma once
// The one message at the end of a database backup: the files that could not be copied, the folders that
// could not be flushed, and the copies already in the backup folder that were kept though they differ from
// their files now.
#include <cstddef>
#include <string>

#include "core/database_backup.h"

namespace spiro::core {

// How many kept copies that differ are named one by one; the rest are counted.
inline constexpr std::size_t kKeptCopiesNamed = 5;

// The message (Windows-1252), or an empty text when everything was copied or already there as it is.
std::string backup_end_message(const BackupResult& result);

}  // namespace spiro::core
