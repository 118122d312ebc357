#include "report/gli_table.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "display_list_queries.h"
#include "report/page_model.h"
#include "report_fixture.h"

namespace spiro::report::gli_table_test {
namespace {

using test::text_at;
// Every column is placed as R minus an offset. The six rows lie 350 apart, from 8850 down to
// 10600, with the headings at 8500 and the title at 8150.
constexpr int R = 19800;

class GliTableTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    // Each parameter's results are read in row order Pred, LLN, ZSc Pre, ZSc Post. For example,
    // FEV1/FVC's 0.81 lands in the Pred row and -0.4 appears as "-0.40" in ZSc Post.
    GliTableTest() {
        using predicted::kGliFev1;
        using predicted::kGliFev1Fvc;
        using predicted::kGliFvc;
        gli.gli_measured_pre[kGliFev1Fvc] = 0.75;
        // This is drawn rounded to two places as " 0.79", which checks the rounding and the space
        // that lines positive values up under a minus sign.
        gli.gli_measured_post[kGliFev1Fvc] = 0.786;
        gli.gli_results[kGliFev1Fvc] = {0.81, 0.7, -0.95, -0.4};
        gli.gli_measured_pre[kGliFev1] = 3.0;
        gli.gli_measured_post[kGliFev1] = 3.3;
        gli.gli_results[kGliFev1] = {3.52, 2.85, -1.234, -0.5};
        gli.gli_measured_pre[kGliFvc] = 4.0;
        gli.gli_measured_post[kGliFvc] = 4.2;
        gli.gli_results[kGliFvc] = {4.61, 3.75, -1.1, -0.75};
        // All five flags are set, so by default every parameter of the table has values.
        gli.gli_results_valid = {true, true, true, true, true};
    }

    // A new Document on each call keeps pages from earlier draws out of the checks. The Arial name
    // is set to show that the drawer changes only the size and boldness of the canvas font.
    Page draw(bool has_values = true) {
        Document document;
        Canvas canvas(document);
        canvas.font.name = "Arial";
        display_gold(canvas, input, kA4PageBounds, has_values);
        return document.pages.front();
    }
};

TEST_F(GliTableTest, LabelsHeadingsAndValuesAtTheirPoints) {
    const Page page = draw();
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {R - 6750, 8150, "GLI 2012 Regression Equations"},
        {R - 6700, 8850, "Pre"},
        {R - 6700, 9200, "Post"},
        {R - 6700, 9550, "Pred"},
        {R - 6700, 9900, "LLN"},
        {R - 6700, 10250, "ZSc Pre"},
        {R - 6700, 10600, "ZSc Post"},
        {R - 5800, 8500, "FEV1/FVC"},  // 300 left of its values
        {R - 4700, 8500, "FEV1"},
        {R - 3900, 8500, "FVC"},
        // FEV1/FVC as a fraction, through aligned_fixed2.
        {R - 5500, 8850, " 0.75"},
        {R - 5500, 9200, " 0.79"},
        {R - 5500, 9550, " 0.81"},
        {R - 5500, 9900, " 0.70"},
        {R - 5500, 10250, "-0.95"},
        {R - 5500, 10600, "-0.40"},
        {R - 4700, 8850, " 3.00"},
        {R - 4700, 10250, "-1.23"},
        {R - 3900, 9200, " 4.20"},
        {R - 3900, 9550, " 4.61"},
    };
    // The streamed coordinates name the cell that failed.
    for (const auto& [x, y, text] : cells) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;

    const auto title = test::texts_at(page, R - 6750, 8150);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].font.name, "Arial");  // the canvas's font name stays
    EXPECT_EQ(title[0].font.size_pt, 8);
    EXPECT_TRUE(title[0].font.bold);
    const auto label = test::texts_at(page, R - 6700, 8850);
    // Row labels are bold at 7 pt, while values such as FEV1 pre are plain.
    EXPECT_EQ(label[0].font.size_pt, 7);
    EXPECT_TRUE(label[0].font.bold);
    const auto value = test::texts_at(page, R - 4700, 8850);
    EXPECT_FALSE(value[0].font.bold);
}

TEST_F(GliTableTest, WithoutAPostTestThePostRowsAreEmptyAndTheirLabelsStay) {
    // With no post test, the Post and ZSc Post value cells must stay empty while the Pre row keeps
    // its values in every column.
    session.best_post_test = 0;
    const Page page = draw();
    EXPECT_EQ(text_at(page, R - 6700, 9200), "Post");
    EXPECT_EQ(text_at(page, R - 6700, 10600), "ZSc Post");
    for (const int dx : {5500, 4700, 3900}) {
        EXPECT_EQ(text_at(page, R - dx, 9200), "<none>");
        EXPECT_EQ(text_at(page, R - dx, 10600), "<none>");
        EXPECT_NE(text_at(page, R - dx, 8850), "<none>");
    }
}

// The block's title, six row labels and three headings stand on every FVC page; only the values go where
// GLI gives none: one parameter at an age outside the lookup table, or all of them without GLI values (a
// calibration run, no best pre test, every parameter outside the table).
TEST_F(GliTableTest, LabelsStayWhereGliGivesNoValues) {
    const std::vector<std::tuple<int, int, std::string>> labels = {
        {R - 6750, 8150, "GLI 2012 Regression Equations"},
        {R - 6700, 8850, "Pre"},
        {R - 6700, 9200, "Post"},
        {R - 6700, 9550, "Pred"},
        {R - 6700, 9900, "LLN"},
        {R - 6700, 10250, "ZSc Pre"},
        {R - 6700, 10600, "ZSc Post"},
        {R - 5800, 8500, "FEV1/FVC"},
        {R - 4700, 8500, "FEV1"},
        {R - 3900, 8500, "FVC"},
    };
    const std::vector<int> rows = {8850, 9200, 9550, 9900, 10250, 10600};

    gli.gli_results_valid[predicted::kGliFev1] = false;  // an age outside the lookup table
    Page page = draw();
    for (const auto& [x, y, text] : labels) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;
    // Only the FEV1 column empties; the FVC column still shows its pre value.
    for (const int y : rows) EXPECT_EQ(text_at(page, R - 4700, y), "<none>");
    EXPECT_EQ(text_at(page, R - 3900, 8850), " 4.00");

    struct Case {
        const char* why;
        bool has_values;
        bool all_valid;
    };
    // Each case resets all five flags, which also clears the FEV1 flag cleared above, so only
    // has_values or the shared flag decides the result.
    for (const Case& c : {Case{"no GLI values", false, true}, Case{"every parameter outside", true, false}}) {
        SCOPED_TRACE(c.why);
        gli.gli_results_valid = {c.all_valid, c.all_valid, c.all_valid, c.all_valid, c.all_valid};
        page = draw(c.has_values);
        for (const auto& [x, y, text] : labels) EXPECT_EQ(text_at(page, x, y), text) << x << "," << y;
        // Ten texts: the labels alone, none in the value columns.
        EXPECT_EQ(test::texts_of(page).size(), labels.size());
        // The R - 4700 column is not probed here, because the count check above already rules out
        // any value text.
        for (const int dx : {5500, 3900})
            for (const int y : rows) EXPECT_EQ(text_at(page, R - dx, y), "<none>");
    }
}

}  // namespace
}  // namespace spiro::report::gli_table_test
