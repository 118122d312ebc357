#include "calibration/calvals_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "support/temp_folder.h"

namespace spiro::calibration {
namespace {

// Each cell holds a value that says where it is: direction·1000 + row·10 + stroke / 100 (direction 1 exp,
// 2 ins), so a cell in the wrong line shows.
void fill_with_positions(StrokeFeatureTable& exp, StrokeFeatureTable& ins) {
    for (int row = 0; row < StrokeFeatureTable::kRows; ++row) {
        for (int s = 1; s <= kCalibrationStrokes; ++s) {
            exp.cells[row][s - 1] = 1000 + row * 10 + s / 100.0;
            ins.cells[row][s - 1] = 2000 + row * 10 + s / 100.0;
        }
    }
}

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

TEST(CalvalsFile, LinesFollowTheLayout) {
    StrokeFeatureTable exp, ins;
    fill_with_positions(exp, ins);

    // Five features: per stroke rows 0..4 then row 10; 6 lines a stroke, expiratory strokes first.
    const auto five = crlf_lines(calvals_text(exp, ins, 0));
    ASSERT_EQ(five.size(), 120u);
    EXPECT_EQ(five[0], "1000.01");
    EXPECT_EQ(five[4], "1040.01");
    EXPECT_EQ(five[5], "1100.01");   // row 10 of stroke 1
    EXPECT_EQ(five[6], "1000.02");   // stroke 2 begins
    EXPECT_EQ(five[59], "1100.1");   // row 10 of stroke 10
    EXPECT_EQ(five[60], "2000.01");  // inspiratory stroke 1
    EXPECT_EQ(five[119], "2100.1");

    // Eight features: rows 0..7 then row 10; 9 lines a stroke.
    const auto eight = crlf_lines(calvals_text(exp, ins, kExtendedLayout));
    ASSERT_EQ(eight.size(), 180u);
    EXPECT_EQ(eight[7], "1070.01");
    EXPECT_EQ(eight[8], "1100.01");
    EXPECT_EQ(eight[9], "1000.02");
    EXPECT_EQ(eight[90], "2000.01");
    EXPECT_EQ(eight[179], "2100.1");
    EXPECT_EQ(calvals_line_count(0), 120);
    EXPECT_EQ(calvals_line_count(kExtendedLayout), 180);
}

// calvals2.txt written in the eight-feature layout and read back as calvals.txt restores both tables to 15
// significant digits; rows 8 and 9 are not in the file and keep what the reader's tables held.
TEST(CalvalsFile, ExtendedLayoutRoundTripsToFifteenDigits) {
    test::TempFolder folder;
    CalibrationState writer;
    writer.extended_calibration = kExtendedLayout;
    for (int row = 0; row < StrokeFeatureTable::kRows; ++row) {
        for (int s = 1; s <= kCalibrationStrokes; ++s) {
            // Values across the range of real features: 1/7-like digits from 1e-3 up to 1e22, both signs.
            const double value = std::pow(10.0, 2.5 * row - 3) * (1.0 + s / 7.0) * (s % 3 == 0 ? -1 : 1);
            writer.cal_stroke_exp.cells[row][s - 1] = value;
            writer.cal_stroke_insp.cells[row][s - 1] = -value / 3;
        }
    }
    ASSERT_FALSE(write_calibration_textfile(folder.path(), writer));
    std::filesystem::copy_file(folder / "calvals2.txt", folder / "calvals.txt");

    CalibrationState reader;
    reader.extended_calibration = kExtendedLayout;
    reader.cal_stroke_exp.cells[8].fill(42);
    ASSERT_FALSE(read_calibration_textfile(folder.path(), reader));
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
        for (int s = 0; s < kCalibrationStrokes; ++s) {
            const double e = writer.cal_stroke_exp.cells[row][s];
            const double i = writer.cal_stroke_insp.cells[row][s];
            EXPECT_NEAR(reader.cal_stroke_exp.cells[row][s], e, 5e-15 * std::fabs(e)) << row << "," << s;
            EXPECT_NEAR(reader.cal_stroke_insp.cells[row][s], i, 5e-15 * std::fabs(i)) << row << "," << s;
        }
    }
    EXPECT_EQ(reader.cal_stroke_exp.cells[8][0], 42);
}

// A file of 120 lines whose line `index` (0-based) is `line` and all others "1".
std::string file_with_line(std::size_t index, const std::string& line, const char* line_end = "\r\n") {
    std::string text;
    for (std::size_t i = 0; i < 120; ++i) text += (i == index ? line : std::string("1")) + line_end;
    return text;
}

TEST(CalvalsFile, ReadsEitherExponentStyleAndPlainNumbers) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2.42155393340212E-11", 2.42155393340212e-11},
        {"2.42155393340212e-011", 2.42155393340212e-11},
        {"1.5E+20", 1.5e20},
        {"1.5E20", 1.5e20},
        {"-0.000482494293752666", -0.000482494293752666},
        {"+3", 3},
        {".5", 0.5},
        {"7.", 7},
        {"  -12.25\t", -12.25},
        {"0", 0},
    };
    for (const auto& c : cases) {
        StrokeFeatureTable exp, ins;
        ASSERT_FALSE(parse_calvals_text(file_with_line(6, c.text), 0, exp, ins)) << c.text;
        EXPECT_EQ(exp.feature(1, 2), c.value) << c.text;
    }
}

TEST(CalvalsFile, AcceptsOtherLineEndsAndIgnoresLinesAfterTheLayout) {
    for (const char* line_end : {"\n", "\r"}) {
        StrokeFeatureTable exp, ins;
        ASSERT_FALSE(parse_calvals_text(file_with_line(119, "-4.5", line_end) + "junk\r\n", 0, exp, ins));
        EXPECT_EQ(ins.residual(10), -4.5);
    }
    std::string no_final_line_end = file_with_line(119, "8");
    no_final_line_end.resize(no_final_line_end.size() - 2);
    StrokeFeatureTable exp, ins;
    ASSERT_FALSE(parse_calvals_text(no_final_line_end, 0, exp, ins));
    EXPECT_EQ(ins.residual(10), 8);
}

// A bad file ends the read with a message and leaves both tables as they were.
TEST(CalvalsFile, BadFilesAreRefusedAndChangeNoCell) {
    test::TempFolder folder;
    const auto read_text = [&](const std::optional<std::string>& text, int layout = 0) {
        std::filesystem::remove(folder / "calvals.txt");
        if (text) test::write_file_bytes(folder / "calvals.txt", {text->begin(), text->end()});
        CalibrationState state;
        state.extended_calibration = layout;
        state.cal_stroke_exp.cells[0].fill(-1);
        state.cal_stroke_insp.cells[10].fill(-2);
        const CalibrationState before = state;
        const auto error = read_calibration_textfile(folder.path(), state);
        EXPECT_EQ(state.cal_stroke_exp, before.cal_stroke_exp);
        EXPECT_EQ(state.cal_stroke_insp, before.cal_stroke_insp);
        return error.value_or("(no error)");
    };
    EXPECT_EQ(read_text(std::nullopt), "File not found");
    std::filesystem::create_directory(folder / "calvals.txt");  // cannot be read as a file, even by root
    {
        CalibrationState state;
        EXPECT_EQ(read_calibration_textfile(folder.path(), state), "Is a directory");
    }
    std::filesystem::remove(folder / "calvals.txt");
    std::string five_layout = file_with_line(0, "1");
    EXPECT_EQ(read_text(five_layout.substr(0, five_layout.size() - 3)),
              "Read beyond end of file");                                           // 119 lines
    EXPECT_EQ(read_text(five_layout, kExtendedLayout), "Read beyond end of file");  // 120 of 180 lines
    EXPECT_EQ(read_text(std::string()), "Read beyond end of file");
    EXPECT_EQ(read_text(file_with_line(6, "1,5")), "calvals.txt: Line 7: '1,5' is not a number");
    for (const char* bad : {"", "abc", "1.5.2", "1e", "e5", "--1", "inf", "NAN", "0x1p3", "1e400", "1 2"}) {
        EXPECT_EQ(read_text(file_with_line(6, bad)),
                  std::string("calvals.txt: Line 7: '") + bad + "' is not a number");
    }
    EXPECT_EQ(read_text(file_with_line(0, std::string(300, '1'))),
              "calvals.txt: Line 1: '" + std::string(40, '1') + "...' is not a number");
}

}  // namespace
}  // namespace spiro::calibration
