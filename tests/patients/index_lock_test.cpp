// The index lock: while another process holds index.lock, index work waits, polling, and gives up after
// the limit with nothing changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "database_fixture.h"
#include "patients/consultation_index.h"

namespace spiro::patients {
namespace {

// A child process that takes the lock, says so, and releases it (by exiting) when told.
class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& lock_file) {
        int ready[2], release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT, 0600);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const char ok = (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &whole) == 0) ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char byte;
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1);
        ::close(ready[0]);
        release_fd_ = release[1];
    }
    ~LockHolder() { release(); }
    void release() {
        if (pid_ <= 0) return;
        (void)!::write(release_fd_, "x", 1);
        ::close(release_fd_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
};

// Virtual time whose sleeps can release the holder after a number of polls.
class PollingTime : public platform::VirtualTime {
  public:
    std::function<void(int)> on_sleep;
    int sleeps = 0;
    void sleep(platform::Milliseconds duration) override {
        VirtualTime::sleep(duration);
        ++sleeps;
        if (on_sleep) on_sleep(sleeps);
    }
};

TEST(IndexLock, WaitsWhileHeldAndGoesOnAfterRelease) {
    test::TempFolder folder;
    test::write_consultation(folder.path(), test::PatientFile{});
    const DatabaseFolder db = test::database_in(folder.path());  // 50 ms pause, 10 s limit
    LockHolder holder(db.lock_file());
    PollingTime time;
    time.on_sleep = [&](int sleeps) {
        EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));  // nothing done while waiting
        if (sleeps == 5) holder.release();
    };
    EXPECT_FALSE(bring_index_in_line(db, time, IndexRecords::read_anew).has_value());
    EXPECT_EQ(time.sleeps, 5);
    EXPECT_EQ(time.elapsed(), platform::Milliseconds(250));
    EXPECT_EQ(test::index_names(folder.path()).size(), 1u);
}

TEST(IndexLock, GivesUpAfterTheLimitWithNothingChanged) {
    test::TempFolder folder;
    test::write_consultation(folder.path(), test::PatientFile{}, "x.spi");
    DatabaseFolder db = test::database_in(folder.path());
    db.polling.limit = platform::Milliseconds(2000);
    const auto before = test::folder_contents(folder.path());
    LockHolder holder(db.lock_file());
    PollingTime time;
    const auto problem = bring_index_in_line(db, time, IndexRecords::keep);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("index.lock"), std::string::npos) << *problem;
    EXPECT_EQ(time.elapsed(), platform::Milliseconds(2000));  // 40 pauses of 50 ms
    EXPECT_EQ(test::folder_contents(folder.path()), before);
}

TEST(IndexLock, TwoOpensInOneProcessExcludeEachOther) {
    test::TempFolder folder;
    platform::FileLock first, second;
    std::string error;
    ASSERT_TRUE(first.try_acquire(folder / "index.lock", error)) << error;
    EXPECT_FALSE(second.try_acquire(folder / "index.lock", error));
    EXPECT_TRUE(error.empty());
    first.release();
    EXPECT_TRUE(second.try_acquire(folder / "index.lock", error)) << error;
}

}  // namespace
}  // namespace spiro::patients
