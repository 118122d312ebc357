#include "report/header.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/consultation_fixture.h"
#include "display_list_queries.h"
#include "report/colours.h"
#include "report/page_model.h"

namespace spiro::report {
namespace {

using test::text_at;
using test::texts_at;

// The header of the known fixture patient: Anna Smith, female, Asian, born 3 Feb 1970, tested 17 May 2024.
class ReportHeaderTest : public ::testing::Test {
  protected:
    // input holds pointers to the session, settings and texts members, so any change a test makes
    // to those members after construction reaches the next draw without rebuilding input.
    ReportHeaderTest() {
        session = test::known_session();
        session.age = 54;
        session.bmi = 21.3;
        session.operator_name = "Nurse Kay";
        session.practice_phone = "555 0199";
        session.calibrated_date = "May 01, 2024";
        // The blanks around the checked date and the test time are trimmed: the page shows " May
        // 10, 2024" with only the leading blank every value cell has, and "14:30:45" with none.
        session.checked_date = "  May 10, 2024 ";
        session.test(1).time_text = " 14:30:45  ";
        settings.doctor_first_name = "Ann";
        settings.doctor_last_name = "Lee";
        // With print_calibration 1 the calibration and checked lines are printed;
        // CalibrationStrokeCountAboveTenOrZeroPrintsTen shows that 0 removes both values and the
        // Calibration label.
        settings.print_calibration = 1;
        input.session = &session;
        input.settings = &settings;
        input.texts = &texts;
        input.header.version_text = "9.99";
        // cal_strokes is printed in brackets after the calibration date, here " May 01, 2024 (3)".
        input.header.cal_strokes = 3;
    }

    // Each call starts from an empty Document, so loops that change one field and redraw never see
    // output from an earlier draw; the first page is returned by value and outlives the Document.
    Page draw() {
        Document document;
        Canvas canvas(document);
        draw_layout(canvas, input, kA4PageBounds);
        return document.pages.front();
    }

    core::ses session;
    core::sett settings;
    core::UiTexts texts;
    ReportInput input;
};

TEST_F(ReportHeaderTest, PatientReportPrintsTitleIdentityMeasuresAndPractice) {
    // A copy taken before drawing, compared field by field at the end of the test to prove the
    // header only reads the session.
    const core::ses before = session;
    const Page page = draw();

    // texts_at returns every text drawn at exactly this point; asserting a size of 1 also rules
    // out a second text drawn over the first.
    const auto title = texts_at(page, 900, 1200);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].text, "Flow Volume Test");
    EXPECT_EQ(title[0].font.size_pt, 11);
    EXPECT_TRUE(title[0].font.bold);

    const auto version = texts_at(page, 14050, 1270);
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].text, "v 9.99");
    EXPECT_EQ(version[0].font.size_pt, 9);
    EXPECT_FALSE(version[0].font.bold);
    EXPECT_EQ(text_at(page, 17800, 1350), "14:30:45");
    EXPECT_EQ(text_at(page, 17800, 1000), "17 May 2024");

    // Values beside their labels: (x, y, text).
    const std::vector<std::tuple<int, int, std::string>> values = {
        {2950, 1800, " ID-4711"},
        {2950, 2100, " Smith, Anna"},
        {2950, 2400, " 3 Feb 1970"},
        {2950, 2700, " 54 years old Female"},
        {2950, 3000, " Baker"},
        {2950, 3300, " Ovens"},
        {2950, 3600, " Mill Ltd"},
        {9500, 1800, " 165 cm"},
        {9500, 2100, " 58 kg"},
        {9500, 2400, " 21.30"},  // aligned_fixed2
        {9500, 2700, " Asian"},  // from the ethnicity code; the stored text is empty
        {9500, 3000, " 555 0100"},
        {9500, 3300, " 5 pack years"},  // 0-10 a day counts 10: 10 years x 10 / 20
        {9500, 3600, " Asthma"},
        {13600, 1800, " Ann Lee"},
        {13600, 2100, " 555 0199"},
        {13600, 2400, " Nurse Kay"},
        {13600, 2700, " 760 mmHg, 22 C ( 72 F)  G:32 45%"},  // 22 x 9 / 5 + 32 + 0.5 = 72.1
        {13600, 3000, " May 01, 2024 (3)"},
        {13600, 3300, " May 10, 2024"},
        {13600, 3600, " standing"},
    };
    // Every value cell starts with one blank after its label and is regular 8 point black, unlike
    // the navy labels checked below.
    for (const auto& [x, y, text] : values) {
        const auto found = texts_at(page, x, y);
        ASSERT_EQ(found.size(), 1u) << x << "," << y;
        EXPECT_EQ(found[0].text, text);
        EXPECT_EQ(found[0].font.size_pt, 8) << text;
        EXPECT_FALSE(found[0].font.bold) << text;
        EXPECT_EQ(found[0].font.colour, kBlack) << text;
    }

    // The label grid in navy 8 points.
    const std::vector<std::tuple<int, int, std::string>> labels = {
        {800, 1800, "Code"},          {800, 3600, "Company"},   {8200, 1800, "Height"},
        {8200, 3300, "Smoking"},      {11700, 1800, "Doctor"},  {11700, 2700, "Environment"},
        {11700, 3000, "Calibration"}, {11700, 3300, "Checked"}, {11700, 3600, "Test Position"},
    };
    for (const auto& [x, y, text] : labels) {
        const auto found = texts_at(page, x, y);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0].text, text);
        EXPECT_EQ(found[0].font.colour, kNavy) << text;
    }

    // The rule under the title ends one pen width short of R.
    const auto lines = test::ops_of<LineOp>(page);
    // The title rule is the only line on the whole page; it starts at x 700 and ends at 19800 - 30
    // = 19770.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (Point{700, 1700}));
    EXPECT_EQ(lines[0].to, (Point{19800 - 30, 1700}));
    EXPECT_EQ(lines[0].pen.width, 30);

    // Nothing is written back into the session.
    EXPECT_EQ(session.smoking_text, before.smoking_text);
    EXPECT_EQ(session.ethnicity_text, before.ethnicity_text);
    EXPECT_EQ(session.operator_name, before.operator_name);
}

// Humidity 1 and 100 keep the "  G:32 nn%" tail and 0 and 101 drop it, so both bounds are
// inclusive; the Fahrenheit value is C x 9 / 5 + 32 + 0.5 truncated.
TEST_F(ReportHeaderTest, EnvironmentLineLeavesOutTheFlowTemperatureAndHumidityOutsideOneTo100) {
    struct Case {
        std::int32_t humidity;
        std::int32_t room_temp;
        std::string line;
    };
    const Case cases[] = {
        {0, 22, " 760 mmHg, 22 C ( 72 F)"},
        {101, 22, " 760 mmHg, 22 C ( 72 F)"},
        {1, 22, " 760 mmHg, 22 C ( 72 F)  G:32 1%"},
        {100, 22, " 760 mmHg, 22 C ( 72 F)  G:32 100%"},
        {40, 37, " 760 mmHg, 37 C ( 99 F)  G:32 40%"},  // 37 x 9 / 5 + 32 + 0.5 = 99.1
        {40, 0, " 760 mmHg, 0 C ( 32 F)  G:32 40%"},    // 32.5 truncated
    };
    for (const auto& c : cases) {
        session.humidity = c.humidity;
        session.room_temp = c.room_temp;
        EXPECT_EQ(text_at(draw(), 13600, 2700), c.line) << c.humidity;
    }
}

// Counts 1 to 10 are printed as they are, and any other count prints 10; both 0 and 12 give
// "(10)".
TEST_F(ReportHeaderTest, CalibrationStrokeCountAboveTenOrZeroPrintsTen) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {3, " May 01, 2024 (3)"},  {1, " May 01, 2024 (1)"},   {10, " May 01, 2024 (10)"},
        {0, " May 01, 2024 (10)"}, {12, " May 01, 2024 (10)"},
    };
    for (const auto& [strokes, text] : cases) {
        input.header.cal_strokes = strokes;
        EXPECT_EQ(text_at(draw(), 13600, 3000), text) << strokes;
    }
    // Turning calibration printing off removes the calibration date, the checked date and the
    // Calibration label at x 11700.
    settings.print_calibration = 0;
    const Page page = draw();
    EXPECT_EQ(text_at(page, 13600, 3000), "<none>");
    EXPECT_EQ(text_at(page, 13600, 3300), "<none>");
    EXPECT_EQ(text_at(page, 11700, 3000), "<none>");
}

// Unit type 101 gives imperial values: the height in inches becomes feet, a dot and the remaining
// inches without a leading zero, e.g. 71 = 5 x 12 + 11 gives "5.11", 60 gives "5.0" and 59 gives
// "4.11".
TEST_F(ReportHeaderTest, ImperialHeightInFeetDotInchesAndWeightInPounds) {
    settings.unit_type = 101;
    session.weight_lbs = 128;
    const std::pair<std::int32_t, std::string> cases[] = {{71, " 5.11\""}, {60, " 5.0\""}, {59, " 4.11\""}};
    for (const auto& [inches, text] : cases) {
        session.height_in = inches;
        const Page page = draw();
        EXPECT_EQ(text_at(page, 9500, 1800), text);
        EXPECT_EQ(text_at(page, 9500, 2100), " 128 lbs");
    }
}

// A test month of 0 drops the test date and a birth year of 0 drops the birth date, but the age
// and sex line is still printed.
TEST_F(ReportHeaderTest, MissingTestDateAndBirthDateAreLeftOut) {
    session.test_month = 0;
    session.birth_year = 0;
    const Page page = draw();
    EXPECT_EQ(text_at(page, 17800, 1000), "<none>");
    EXPECT_EQ(text_at(page, 2950, 2400), "<none>");
    EXPECT_EQ(text_at(page, 2950, 2700), " 54 years old Female");

    // Month values with no month text are not left out: the day and year stay, with two blanks
    // where the month would be.
    session.test_month = 13;  // no month text: the date is printed with an empty month
    session.birth_year = 1970;
    session.birth_month = 0;
    const Page other = draw();
    EXPECT_EQ(text_at(other, 17800, 1000), "17  2024");
    EXPECT_EQ(text_at(other, 2950, 2400), " 3  1970");
}

// In command line mode the operator cell shows the import operator, while session.operator_name
// keeps "Nurse Kay".
TEST_F(ReportHeaderTest, CommandLineModeShowsTheImportOperatorWithoutStoringIt) {
    input.header.command_line_mode = 1;
    input.header.import_operator = "Dr Import";
    EXPECT_EQ(text_at(draw(), 13600, 2400), " Dr Import");
    EXPECT_EQ(session.operator_name, "Nurse Kay");
}

// The title follows input.test_type, and monochrome turns the navy labels black.
TEST_F(ReportHeaderTest, TitlesByTestTypeAndMonochromeLabels) {
    input.test_type = core::TestType::svc;
    EXPECT_EQ(text_at(draw(), 900, 1200), "SVC Test");
    input.test_type = core::TestType::mvv;
    EXPECT_EQ(text_at(draw(), 900, 1200), "MVV Test");
    settings.monochrome = 1;
    const auto label = texts_at(draw(), 800, 1800);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].font.colour, kBlack);
}

// Every text of a page as (x, y, text).
std::set<std::tuple<int, int, std::string>> all_texts(const Page& page) {
    std::set<std::tuple<int, int, std::string>> found;
    for (const auto& t : test::texts_of(page)) found.insert({t.at.x, t.at.y, t.text});
    return found;
}

// Last name "Calibration" makes a calibration layout: only the eight texts in expected, with no
// labels and no other patient fields. The name line becomes bold 11 point.
TEST_F(ReportHeaderTest, CalibrationRunShowsOnlyTitleTimesNameEnvironmentAndCalibrationDates) {
    const std::set<std::tuple<int, int, std::string>> expected = {
        {900, 1200, "Flow Volume Test"},    {14050, 1270, "v 9.99"},
        {17800, 1350, "14:30:45"},          {17800, 1000, "17 May 2024"},
        {2950, 2100, " Calibration, Anna"}, {13600, 3000, " May 01, 2024 (3)"},
        {13600, 3300, " May 10, 2024"},     {13600, 2700, " 760 mmHg, 22 C ( 72 F)  G:32 45%"},
    };
    session.last_name = "Calibration";
    Page page = draw();
    EXPECT_EQ(all_texts(page), expected);
    const auto name = texts_at(page, 2950, 2100);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].font.size_pt, 11);
    EXPECT_TRUE(name[0].font.bold);
    // The environment, calibration and checked lines, 300 apart, in regular 8 points: a line is 8 x 2540 /
    // 72 = 282 units high and ends above the next one (in the name's 11 points, 388 high, they ran into
    // each other).
    const std::vector<int> rows = {2700, 3000, 3300};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto line = texts_at(page, 13600, rows[k]);
        ASSERT_EQ(line.size(), 1u) << rows[k];
        EXPECT_EQ(line[0].font.size_pt, 8) << rows[k];
        EXPECT_FALSE(line[0].font.bold) << rows[k];
        // The last row has no next row, so it is only checked for size and weight.
        if (k + 1 < rows.size()) {
            EXPECT_LE(rows[k] + em_units(line[0].font.size_pt), rows[k + 1]);
        }
    }

    // A loaded calibration run under a patient's name is no patient report either.
    session.last_name = "Smith";
    // With report_patient_session 0 the real name still gets the calibration layout, with the same
    // number of texts; only the name line changes.
    input.report.report_patient_session = 0;
    page = draw();
    EXPECT_EQ(all_texts(page).size(), expected.size());
    EXPECT_EQ(text_at(page, 2950, 2100), " Smith, Anna");
}

TEST_F(ReportHeaderTest, TrendReportHasItsTitleAndNoEnvironmentOrCalibrationDates) {
    // print_from_patients 1 makes a trend report: "Trending Analysis" at (2200, 1100) replaces the
    // test title, and the name and test date stay.
    input.report.print_from_patients = 1;
    const Page page = draw();
    EXPECT_EQ(text_at(page, 2200, 1100), "Trending Analysis");
    EXPECT_EQ(text_at(page, 900, 1200), "<none>");
    EXPECT_EQ(text_at(page, 2950, 2100), " Smith, Anna");
    EXPECT_EQ(text_at(page, 17800, 1000), "17 May 2024");
    for (const auto& [x, y] : {std::pair{13600, 2700},
                               {13600, 3000},
                               {13600, 3300},
                               {11700, 2700},
                               {11700, 3000},
                               {11700, 3300}}) {
        // The environment, calibration and checked rows are empty on both the value side (13600)
        // and the label side (11700).
        EXPECT_EQ(text_at(page, x, y), "<none>") << x << "," << y;
    }
}

}  // namespace
}  // namespace spiro::report
