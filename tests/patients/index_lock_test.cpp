// The index lock: while another process holds index.lock, index work waits, polling, and gives up after
// the limit with nothing changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "database_fixture.h"
#include "patients/consultation_index.h"
#include "patients/patient_list.h"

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

// The shared lock of a reader that cannot write the folder: readers share it, a writer waits for it, and it
// never creates the lock file.
TEST(IndexLock, SharedLocksLetReadersInAndKeepWritersOut) {
    test::TempFolder folder;
    platform::VirtualTime time;
    platform::FileLock reader, other_reader, writer;
    EXPECT_FALSE(reader.acquire_shared(folder / "index.lock", time).has_value());
    EXPECT_FALSE(reader.held());  // no lock file: nothing to lock, nothing made
    EXPECT_FALSE(std::filesystem::exists(folder / "index.lock"));

    test::write_file_bytes(folder / "index.lock", {});
    ASSERT_FALSE(reader.acquire_shared(folder / "index.lock", time).has_value());
    ASSERT_TRUE(reader.held());
    ASSERT_FALSE(other_reader.acquire_shared(folder / "index.lock", time).has_value());
    EXPECT_TRUE(other_reader.held());
    std::string error;
    EXPECT_FALSE(writer.try_acquire(folder / "index.lock", error));
    EXPECT_TRUE(error.empty()) << error;
    reader.release();
    other_reader.release();
    EXPECT_TRUE(writer.try_acquire(folder / "index.lock", error)) << error;
}

// A read-only list waits while a writer holds the lock, and lists once it is released.
TEST(IndexLock, AReadOnlyListWaitsForTheWriter) {
    test::TempFolder folder;
    test::write_consultation(folder.path(), test::PatientFile{});
    const DatabaseFolder db = test::database_in(folder.path());
    LockHolder holder(db.lock_file());
    PollingTime time;
    time.on_sleep = [&](int sleeps) {
        if (sleeps == 3) holder.release();
    };
    PatientsState state;
    const ReadOnlyList listed = list_read_only(db, time, state);
    EXPECT_TRUE(listed.error.empty()) << listed.error;
    EXPECT_TRUE(listed.locked);
    EXPECT_EQ(time.sleeps, 3);
    EXPECT_EQ(state.patient_list.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));
}

// Every name in the folder with its bytes, the lock file included.
std::map<std::string, std::vector<unsigned char>> every_file(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<unsigned char>> all;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        all[e.path().filename().string()] = test::read_file_bytes(e.path());
    return all;
}

// The list of a folder that cannot be written is the folder as it stands: no file is repaired, renamed,
// made or replaced, also when the index is missing or out of line.
TEST(ReadOnlyList, ListsTheFolderAsItStandsAndWritesNothing) {
    test::TempFolder folder;
    test::write_consultation(folder.path(), test::PatientFile{}, "x.spi");  // Doe, Jane, not its own name
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    test::write_consultation(folder.path(), max);
    test::write_file_bytes(folder / "bad.spi", std::vector<unsigned char>(20, 0));  // not a consultation
    const DatabaseFolder db = test::database_in(folder.path());
    platform::VirtualTime time;
    PatientsState state;
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : state.patient_list) all.push_back(e.names);
        return all;
    };

    auto before = every_file(folder.path());
    ReadOnlyList listed = list_read_only(db, time, state);
    EXPECT_TRUE(listed.error.empty()) << listed.error;
    EXPECT_FALSE(listed.locked);
    EXPECT_FALSE(listed.index_in_line);
    EXPECT_EQ(names(), (std::vector<std::string>{", ", "Roe, Max", "Doe, Jane"}));  // bad, Roe, x
    EXPECT_EQ(every_file(folder.path()), before);

    // Indexed by a workstation that can write, then a new consultation: the index is out of line.
    ASSERT_TRUE(rebuild(db, time, state).error.empty());
    test::write_consultation(folder.path(), test::PatientFile{"Able", "Ann"});
    before = every_file(folder.path());
    listed = list_read_only(db, time, state);
    EXPECT_TRUE(listed.error.empty()) << listed.error;
    EXPECT_TRUE(listed.locked);
    EXPECT_FALSE(listed.index_in_line);
    EXPECT_EQ(names(), (std::vector<std::string>{"Able, Ann", "Doe, Jane", "Roe, Max"}));
    EXPECT_EQ(every_file(folder.path()), before);

    ASSERT_TRUE(rebuild(db, time, state).error.empty());
    listed = list_read_only(db, time, state);
    EXPECT_TRUE(listed.index_in_line);
    EXPECT_EQ(names(), (std::vector<std::string>{"Able, Ann", "Doe, Jane", "Roe, Max"}));
}

}  // namespace
}  // namespace spiro::patients
