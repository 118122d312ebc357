// spirotool db list and db repair on a small folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <sstream>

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
