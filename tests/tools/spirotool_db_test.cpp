// spirotool db list and db repair on a small folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <utility>

#include "patients/database_fixture.h"

int spirotool_db(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::patients {
namespace {

TEST(SpirotoolDb, RepairThenListPrintWhatTheFolderHolds) {
    test::TempFolder folder;
    test::PatientFile jane;  // Doe, Jane, 7 Apr 2015 09:05:03
    test::write_consultation(folder.path(), jane, "x.spi");
    jane.stamp = {2014, 12, 24, 18, 0, 0};
    test::write_consultation(folder.path(), jane);
    test::write_file_bytes(folder / "bad.spi", std::vector<unsigned char>(20, 0));
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    test::write_consultation(folder.path(), max);

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_db({"repair", "--tests", folder.path().string()}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "bad.spi=bad.err\n"
              "x.spi=Doe, Jane, NP05031960F (7 Apr 2015  09H05M03).spi\n");

    std::ostringstream list, list_err;
    ASSERT_EQ(spirotool_db({"list", "--tests", folder.path().string()}, list, list_err), 0) << list_err.str();
    EXPECT_EQ(list.str(),
              "patients=2\n"
              "patient.1=Doe, Jane\n"
              "patient.1.key=05031960F\n"
              "patient.1.consultations=2\n"
              "patient.1.consultation.1=Doe, Jane, NP05031960F (24 Dec 2014  18H00M00).spi\n"
              "patient.1.consultation.1.date=24 Dec 2014\n"
              "patient.1.consultation.2=Doe, Jane, NP05031960F (7 Apr 2015  09H05M03).spi\n"
              "patient.1.consultation.2.date= 7 Apr 2015\n"
              "patient.2=Roe, Max\n"
              "patient.2.key=01121999M\n"
              "patient.2.consultations=1\n"
              "patient.2.consultation.1=Roe, Max, NP01121999M (17 Dec 2020  14H30M00).spi\n"
              "patient.2.consultation.1.date=17 Dec 2020\n");

    std::ostringstream usage_out, usage_err;
    EXPECT_EQ(spirotool_db({"list"}, usage_out, usage_err), 2);
}

// A consultation that cannot be opened when its patient's consultations are put in order (the index still
// names it, but a dangling link stands in its place): the list stops at that patient, after its name and key,
// with the reason on the error output and status 1; the patients before it are listed whole, none after it.
TEST(SpirotoolDb, ListStopsAtThePatientWhoseConsultationCannotBeOpened) {
    test::TempFolder folder;
    test::PatientFile jane;  // Doe, Jane, 7 Apr 2015 09:05:03
    const std::string jane_newer = test::write_consultation(folder.path(), jane).filename().string();
    jane.stamp = {2014, 12, 24, 18, 0, 0};
    const std::string jane_older = test::write_consultation(folder.path(), jane).filename().string();
    test::PatientFile max{"Roe", "Max", 1, 12, 1999, 0, {2020, 12, 17, 14, 30, 0}};
    test::write_consultation(folder.path(), max);
    max.stamp = {2021, 1, 5, 8, 0, 0};
    const std::filesystem::path max_newer = test::write_consultation(folder.path(), max);
    test::write_consultation(folder.path(), test::PatientFile{"Zed", "Ann"});
    std::ostringstream first, first_err;
    ASSERT_EQ(spirotool_db({"list", "--tests", folder.path().string()}, first, first_err), 0) << first_err.str();
    std::filesystem::remove(max_newer);
    std::filesystem::create_symlink(folder / "gone.spi", max_newer);

    std::ostringstream out, err;
    EXPECT_EQ(spirotool_db({"list", "--tests", folder.path().string()}, out, err), 1);
    EXPECT_EQ(out.str(),
              "patients=3\n"
              "patient.1=Doe, Jane\n"
              "patient.1.key=05031960F\n"
              "patient.1.consultations=2\n"
              "patient.1.consultation.1=" + jane_older + "\n"
              "patient.1.consultation.1.date=24 Dec 2014\n"
              "patient.1.consultation.2=" + jane_newer + "\n"
              "patient.1.consultation.2.date= 7 Apr 2015\n"
              "patient.2=Roe, Max\n"
              "patient.2.key=01121999M\n");
    EXPECT_EQ(err.str(), "spirotool db: Cannot open " + max_newer.string() + ": No such file or directory.\n");
}

// Runs `spirotool db list --tests FOLDER` in a child process that cannot write the folder: the folder is made
// read-only (0555), and when the tests run as root (who may write anywhere) the child runs as another user,
// to whom the folder and its files are given for the run. Returns the exit status and the output.
std::pair<int, std::string> list_unwritable(const std::filesystem::path& folder) {
    constexpr uid_t kOtherUser = 65534;
    const bool root = ::geteuid() == 0;
    const auto give = [&](uid_t user) {
        if (!root) return;
        EXPECT_EQ(::chown(folder.c_str(), user, user), 0);
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(::lchown(e.path().c_str(), user, user), 0);
    };
    give(kOtherUser);
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (root && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(99);
        std::ostringstream out, err;
        const int status = spirotool_db({"list", "--tests", folder.string()}, out, err);
        const std::string text = out.str() + err.str();
        (void)!::write(pipe_fds[1], text.data(), text.size());
        ::_exit(status);
    }
    ::close(pipe_fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::permissions(folder, std::filesystem::perms(0700));
    give(0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A tests folder the tool cannot write is listed as it stands, saying that its index was not rebuilt: the
// file that does not bear its own name stays, and no index or lock file is made.
TEST(SpirotoolDb, AFolderThatCannotBeWrittenIsListedWithoutRebuildingItsIndex) {
    test::TempFolder folder;
    test::PatientFile jane;  // Doe, Jane, 7 Apr 2015 09:05:03
    test::write_consultation(folder.path(), jane, "x.spi");
    jane.stamp = {2014, 12, 24, 18, 0, 0};
    const std::string older = test::write_consultation(folder.path(), jane).filename().string();
    const auto before = test::folder_contents(folder.path());
    const auto [status, output] = list_unwritable(folder.path());
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output,
              "index=not rebuilt: the tests folder is read-only\n"
              "patients=1\n"
              "patient.1=Doe, Jane\n"
              "patient.1.key=05031960F\n"
              "patient.1.consultations=2\n"
              "patient.1.consultation.1=" + older + "\n"
              "patient.1.consultation.1.date=24 Dec 2014\n"
              "patient.1.consultation.2=x.spi\n"
              "patient.1.consultation.2.date= 7 Apr 2015\n");
    EXPECT_EQ(test::folder_contents(folder.path()), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "index.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder / "index.idx"));
}

TEST(SpirotoolDb, RepairRemovesTemporariesLeftOverByKilledWritesButNotYoungOnes) {
    test::TempFolder folder;
    test::PatientFile jane;
    const auto consultation = test::write_consultation(folder.path(), jane);
    const auto bytes = test::read_file_bytes(consultation);
    // A complete hidden copy of the consultation, left by a write killed before its rename 11 minutes ago,
    // and one that another workstation is writing now.
    test::write_file_bytes(folder / ".writing.a1B2c3", bytes);
    test::write_file_bytes(folder / ".writing.d4E5f6", bytes);
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 11 * 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / ".writing.a1B2c3").c_str(), times, 0), 0);

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_db({"repair", "--tests", folder.path().string()}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "removed=.writing.a1B2c3\n");
    EXPECT_FALSE(std::filesystem::exists(folder / ".writing.a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".writing.d4E5f6"));
    EXPECT_EQ(test::read_file_bytes(consultation), bytes);
}

}  // namespace
}  // namespace spiro::patients
