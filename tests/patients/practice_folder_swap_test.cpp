// The practice system's results and flag files written through a folder of the path that is swapped for a
// link to the tests folder, and a results write killed part way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "database_fixture.h"
#include "patients/results_file.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

namespace fs = std::filesystem;

std::array<std::string, kResultsLines> some_lines() {
    std::array<std::string, kResultsLines> lines;
    for (int i = 0; i < kResultsLines; ++i)
        lines[static_cast<std::size_t>(i)] = "\"line\",\"" + std::to_string(i) + "\"";
    lines[0] = "\"Last Name\",\"Doe\"";
    return lines;
}

std::map<std::string, std::vector<unsigned char>> contents(const fs::path& folder) {
    std::map<std::string, std::vector<unsigned char>> all;
    for (const auto& e : fs::directory_iterator(folder))
        all[e.path().filename().string()] = test::read_file_bytes(e.path());
    return all;
}

// The program's data folder with a consultation, its index and lock, and the practice system's folder whose
// path runs through `link`, a link to its real folder `real` that can be exchanged for a link to the tests
// folder in one step.
struct SwappableFolder {
    test::TempFolder temp;
    fs::path data = temp / "data";
    fs::path tests = data / "tests";
    fs::path practice = temp / "practice";
    fs::path real = practice / "real";
    fs::path link = practice / "link";
    fs::path to_tests = practice / "to tests";
    KeptFolders kept;

    SwappableFolder() {
        for (const fs::path& f : {tests, data / "calibrations", data / "reports", real})
            fs::create_directories(f);
        test::write_consultation(tests, test::PatientFile{});
        test::write_file_bytes(tests / "index.idx", std::vector<unsigned char>(2000, 7));
        test::write_file_bytes(tests / "index.lock", {});
        fs::create_directory_symlink(real, link);
        fs::create_directory_symlink(tests, to_tests);
        kept = kept_folders(data, core::sett{});
    }
    // `link` leads to the tests folder after an odd number of swaps, to `real` after an even one.
    bool swap() const {
        return ::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, to_tests.c_str(), RENAME_EXCHANGE) == 0;
    }
};

TEST(PracticeFolderSwap, AFolderSwappedBetweenCheckAndWriteGetsNothingAndLosesNothing) {
    SwappableFolder f;
    const auto tests_before = contents(f.tests);
    // The results file is named like the index; the link turns to the tests folder once its folder is
    // checked.
    PracticeWriteSteps steps;
    steps.after_check = [&] { ASSERT_TRUE(f.swap()); };
    EXPECT_FALSE(write_results_files(f.link / "index.idx", {}, some_lines(), f.kept, steps));
    EXPECT_EQ(contents(f.tests), tests_before);
    // The file went to the folder that was checked.
    EXPECT_TRUE(fs::is_regular_file(f.real / "index.idx"));

    // The flag file's folder is checked when its turn comes: by then the link leads to the tests folder.
    ASSERT_TRUE(f.swap());
    int checks = 0;
    steps.after_check = [&] {
        if (checks++ == 0) {
            ASSERT_TRUE(f.swap());
        }
    };
    const auto flag_refused =
        write_results_files(f.real / "r.txt", f.link / "index.lock", some_lines(), f.kept, steps);
    ASSERT_TRUE(flag_refused.has_value());
    EXPECT_NE(flag_refused->find("tests folder"), std::string::npos) << *flag_refused;
    EXPECT_EQ(contents(f.tests), tests_before);

    // Swapped before the check, the path is refused.
    const auto refused = write_results_files(f.link / "index.idx", {}, some_lines(), f.kept);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("tests folder"), std::string::npos) << *refused;
    EXPECT_EQ(contents(f.tests), tests_before);
}

TEST(PracticeFolderSwap, ThreeHundredWritesThroughAFlippingFolderLeaveTheTestsFolderAsItWas) {
    SwappableFolder f;
    const auto tests_before = contents(f.tests);
    std::atomic<bool> done{false};
    // The flips come 2, 4, 8 and 16 ms apart in turn, so that some writes get through between two flips
    // also on a loaded machine, where a write takes longer.
    std::thread flipper([&] {
        for (int flips = 0; !done; ++flips) {
            f.swap();
            ::usleep(2000U << (flips % 4));
        }
    });
    // At least 300 writes, and more (up to 3000) until one got through.
    int written = 0;
    for (int i = 0; i < 3000 && (i < 300 || written == 0); ++i) {
        if (!write_results_files(f.link / "index.idx", f.link / "index.lock", some_lines(), f.kept))
            ++written;
    }
    done = true;
    flipper.join();
    EXPECT_EQ(contents(f.tests), tests_before);
    EXPECT_GT(written, 0);  // not every write was refused: the flips really raced the writes
    std::cout << "written " << written << "\n";
}

// Runs a results write in a child process that is killed once the file's bytes are flushed, before it is
// named. Returns whether the child died there.
bool killed_write(const fs::path& results, const KeptFolders& kept) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        PracticeWriteSteps steps;
        steps.after_bytes = [] { ::raise(SIGKILL); };
        write_results_files(results, {}, some_lines(), kept, steps);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(PracticeFolderSwap, AResultsWriteKilledPartWayLeavesNothingOthersCanRead) {
    SwappableFolder f;
    const mode_t old_mask = ::umask(022);
    const bool killed = killed_write(f.real / "results.txt", f.kept);
    ::umask(old_mask);
    ASSERT_TRUE(killed);
    // No results file, and no hidden copy of the patient's results that anyone but the owner could read.
    for (const auto& e : fs::directory_iterator(f.real)) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        EXPECT_NE(e.path().filename(), "results.txt");
        EXPECT_EQ(st.st_mode & 077, 0u) << e.path();
    }
    // The next write goes through.
    EXPECT_FALSE(write_results_files(f.real / "results.txt", {}, some_lines(), f.kept));
    EXPECT_TRUE(fs::is_regular_file(f.real / "results.txt"));
}

}  // namespace
}  // namespace spiro::patients
