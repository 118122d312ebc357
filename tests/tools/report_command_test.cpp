// spirotool report --consultation FILE [--dump] [--png DIR]
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_file_fixture.h"
#include "support/temp_folder.h"

int spirotool_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::report {
namespace {

bool has_line(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

int count_prefix(const std::string& output, const std::string& prefix) {
    int n = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

TEST(ReportCommand, DumpPrintsTheComposedPagesOfARecordedConsultation) {
    test::TempFolder folder;
    const auto file = folder / "Smith Anna.spi";
    test::save_blown_consultation(folder.path(), file, 4, 3);

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_report({"--consultation", file.string(), "--dump"}, out, err), 0) << err.str();
    const std::string o = out.str();
    // One FVC page (the second page is off by default) with its frames, bands, titles and footers.
    EXPECT_EQ(count_prefix(o, "page "), 1);
    EXPECT_TRUE(has_line(o, "roundrect 700 900 19800 3950 250 250 pen=#000000/30 brush=hollow"));
    EXPECT_TRUE(has_line(o, "fill 720 22540 19770 24100 brush=#fffff0"));
    EXPECT_TRUE(has_line(o, "text 2700 4200 font=Calibri/8/bold colour=#000000 text=Flow vs Volume"));
    EXPECT_TRUE(has_line(o, "text 800 27370 font=Calibri/6 colour=#808080 text=" + file.string()));
    // The file's manual report ("Normal") in the manual-report box. Its stored photo (4 bytes) is no
    // picture, so the photo box holds the No-Photo picture: 120 x 180 pixels fitted into (18100, 1750)-
    // (19700, 3900), scale min(1600 / 120, 2150 / 180) = 11.944, width 1433, centred from
    // 18100 + (1600 - 1433) / 2 = 18183 to 19616.
    EXPECT_TRUE(has_line(o, "text 8900 17700 font=Calibri/8 colour=#000000 text=Normal"));
    EXPECT_EQ(count_prefix(o, "picture 18100 1750 19700 3900"), 0);
    EXPECT_TRUE(has_line(o, "fill 18183 1750 19616 3900 brush=#f0f0f0"));
    // The recorded tests' curves: blue pre and maroon post lines of width 10 in the graphs.
    EXPECT_GT(count_prefix(o, "line "), 1000);
    EXPECT_NE(o.find("pen=#0000ff/10"), std::string::npos);
    EXPECT_NE(o.find("pen=#800000/10"), std::string::npos);
    // Tiles 1-4 captioned, tile 5 empty.
    EXPECT_TRUE(has_line(o, "text 17500 4110 font=Calibri/7/bold colour=#000000 text=Pre"));
    EXPECT_TRUE(has_line(o, "text 17500 8340 font=Calibri/7/bold colour=#000000 text=Post"));
    EXPECT_EQ(o.find("text 17500 12680 "), std::string::npos);
}

TEST(ReportCommand, TheFooterShowsAccentedFolderAndPatientNamesAsWritten) {
    // On disk the names are UTF-8: "Praxis Köln" and "Müller, José".
    test::TempFolder folder;
    const std::filesystem::path tests = folder / "Praxis K\xC3\xB6ln" / "tests";
    std::filesystem::create_directories(tests);
    const auto file = tests / "M\xC3\xBCller, Jos\xC3\xA9, NP05031960M (7 Apr 2015  09H05M03).spi";
    test::save_blown_consultation(tests, file, 2, 3, 0, "M\xFCller");  // the stored name is Windows-1252

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_report({"--consultation", file.string(), "--dump"}, out, err), 0) << err.str();
    // The dump prints texts as UTF-8: the path exactly as the file system holds it, no "KÃ¶ln".
    const std::string o = out.str();
    const std::size_t footer = o.find("text 800 27370");
    EXPECT_TRUE(has_line(o, "text 800 27370 font=Calibri/6 colour=#808080 text=" + file.string()))
        << (footer == std::string::npos ? std::string("no footer") : o.substr(footer, 200));
    EXPECT_EQ(o.find("\xC3\x83"), std::string::npos);
}

TEST(ReportCommand, PngWritesEveryPageAndBadArgumentsOrFilesFail) {
    test::TempFolder folder;
    const auto file = folder / "svc.spi";
    test::save_blown_consultation(folder.path(), file, 2, 3, 1);
    std::ostringstream out, err;
    // The page shows the patient's report: made for its owner only, whatever the umask leaves (022 would
    // give 0644).
    const ::mode_t umask_before = ::umask(022);
    const int written =
        spirotool_report({"--consultation", file.string(), "--png", (folder / "png").string()}, out, err);
    ::umask(umask_before);
    ASSERT_EQ(written, 0) << err.str();
    const QImage page(QString::fromStdString((folder / "png" / "page1.png").string()));
    EXPECT_EQ(page.size(), QSize(1240, 1754));
    EXPECT_EQ(std::filesystem::status(folder / "png" / "page1.png").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(std::filesystem::exists(folder / "png" / "page2.png"));  // an SVC report has one page

    // --export writes the page files as Save does, named after the consultation file.
    std::ostringstream o1, e1;
    ASSERT_EQ(spirotool_report({"--consultation", file.string(), "--export", (folder / "reports").string()},
                               o1, e1),
              0)
        << e1.str();
    EXPECT_TRUE(std::filesystem::exists(folder / "reports" / "svcTest1.emf"));
    EXPECT_TRUE(std::filesystem::exists(folder / "reports" / "svc1.jpg"));

    std::ostringstream o2, e2;
    EXPECT_EQ(spirotool_report({"--dump"}, o2, e2), 2);
    EXPECT_EQ(spirotool_report({"--consultation", (folder / "missing.spi").string(), "--dump"}, o2, e2), 1);
    EXPECT_NE(e2.str().find("missing.spi"), std::string::npos);
}

}  // namespace
}  // namespace spiro::report
