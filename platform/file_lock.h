#pragma once
// An exclusive lock on a lock file that several processes, also on other workstations sharing the folder
// over a network file system, agree on: a write lock of the whole file through fcntl on the open file
// description (so two opens in one process exclude each other, as two processes do). The lock file itself
// is created when missing and never renamed or deleted; closing it releases the lock.
//
// Taking the lock polls with a short pause through the time service and gives up after a limit, so a
// workstation that hangs while holding it never blocks the others for ever.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/time_service.h"

namespace spiro::platform {

struct LockPolling {
    Milliseconds pause{50};     // between two attempts
    Milliseconds limit{10000};  // after this long without the lock, give up
};

class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

    // One attempt. Returns true when the lock is held; false when another holder has it; an error text in
    // `error` when the lock file cannot be opened or locked for another reason.
    bool try_acquire(const std::filesystem::path& lock_file, std::string& error);

    // Attempts until the lock is held or `polling.limit` has passed. Returns nothing when held, else the
    // message to show (naming the lock file and the reason, in Windows-1252); what was or was not changed
    // is for the caller to add.
    std::optional<std::string> acquire(const std::filesystem::path& lock_file, TimeService& time,
                                       const LockPolling& polling = {});

    // The shared form, for a reader that cannot write the folder (a read-only file system, another user's
    // folder): the lock file is opened for reading and never created, and the lock taken is a read lock,
    // which keeps every exclusive holder out while it is held (and waits while one holds it) but lets other
    // readers in. Returns nothing when held, and also when there is no lock file (held() is false then: no
    // workstation has written the index under a lock); else the message, as acquire's.
    std::optional<std::string> acquire_shared(const std::filesystem::path& lock_file, TimeService& time,
                                              const LockPolling& polling = {});

    bool held() const { return fd_ >= 0; }
    void release();

  private:
    std::optional<std::string> acquire_polling(const std::filesystem::path& lock_file, TimeService& time,
                                               const LockPolling& polling, bool shared);

    int fd_ = -1;
};

}  // namespace spiro::platform
