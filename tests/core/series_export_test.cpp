#include "core/series_export.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_folder.h"

namespace spiro::core {
namespace {

// Fills a test's vol_flow with the given (volume, flow) pairs followed by `tail` entries that the export
// leaves out; n_samples counts them all.
void set_series(test_record& test, const std::vector<vol_flow_point>& exported, int tail = 12) {
    test.vol_flow = exported;
    for (int i = 0; i < tail; ++i) test.vol_flow.push_back({999, 999});
    test.n_samples = static_cast<std::int32_t>(test.vol_flow.size());
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(TestDataExport, TwoTestsGiveTheirVolumeAndFlowSeriesLineByLine) {
    ses session;
    session.test_count = 2;
    // Test 1: volumes 6, 9.75 (1/30 L) give (v - 6) / 30 = 0, 0.125 L;
    //         flows 0, -7.5 (1/15 L/s, expiration negative) give -(f - 0) / 15 = 0, 0.5 L/s.
    set_series(session.test(1), {{6, 0}, {9.75, -7.5}});
    // Test 2: volumes 3, 13, -27 give 0, 10/30 = 0.333333333333333 (15 digits), -1;
    //         flows -1.5, -16.5, 28.5 give 0, 1, -2.
    set_series(session.test(2), {{3, -1.5}, {13, -16.5}, {-27, 28.5}});

    EXPECT_EQ(lines_of(test_data_text(session)),
              (std::vector<std::string>{"Volume vs Time #1", "0", "0.125", " ", "Flow vs Time #1", "0", "0.5",
                                        " ", "Volume vs Time #2", "0", "0.333333333333333", "-1", " ",
                                        "Flow vs Time #2", "0", "1", "-2", " "}));
}

TEST(TestDataExport, SeriesLengthFollowsTheSampleCount) {
    ses session;
    session.test_count = 3;
    session.test(1).n_samples = 1000;
    session.test(1).vol_flow.assign(1000, {});
    session.test(2).n_samples = 12;  // fewer than 13 samples: headings and spaces only
    session.test(2).vol_flow.assign(12, {});
    session.test(3).n_samples = 500;  // a series shorter than its count: no entry is invented
    session.test(3).vol_flow.assign(20, {});

    const auto lines = lines_of(test_data_text(session));
    // Test 1: 4 lines + 2 × 988; test 2: 4 lines; test 3: 4 + 2 × 20.
    ASSERT_EQ(lines.size(), 4u + 2 * 988 + 4 + 4 + 2 * 20);
    EXPECT_EQ(lines[1 + 988], " ");
    EXPECT_EQ(lines[2 + 988], "Flow vs Time #1");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1980, lines.begin() + 1984),
              (std::vector<std::string>{"Volume vs Time #2", " ", "Flow vs Time #2", " "}));
}

TEST(TestDataExport, WritesTheFileInTheDataFolderAndIsEmptyWithoutTests) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "testdata.txt", {'o', 'l', 'd'});
    ses session;
    EXPECT_EQ(export_test_data(session, folder.path()), std::nullopt);
    EXPECT_TRUE(test::read_file_bytes(folder / "testdata.txt").empty());

    session.test_count = 1;
    set_series(session.test(1), {{0, 0}});
    EXPECT_EQ(export_test_data(session, folder.path()), std::nullopt);
    const auto bytes = test::read_file_bytes(folder / "testdata.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "Volume vs Time #1\r\n0\r\n \r\nFlow vs Time #1\r\n0\r\n \r\n");
}

TEST(TestDataExport, AnUnwritableFolderGivesAnError) {
    test::TempFolder folder;
    ses session;
    EXPECT_NE(export_test_data(session, folder / "no such folder"), std::nullopt);
}

}  // namespace
}  // namespace spiro::core
