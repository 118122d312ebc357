// The trend table of the selected patient, collected from consultation files on a page change: which
// consultations enter it, what a later page change re-derives without reading any file, and a file that
// cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patients/patients_state.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "workstation/consultation_recall.h"
#include "workstation/trend_actions.h"
#include "workstation/trend_fixture.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;
namespace e = core::trend_element;

class TrendCollectionTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    std::unique_ptr<Workstation> ws = std::make_unique<Workstation>();

    // The patient's consultations, oldest first, as the consultation list holds them.
    void list(const std::vector<fs::path>& files, int selected) {
        patients::PatientsState& state = ws->patients;
        state.patient_list.resize(1);
        state.patient_list_index = 0;
        state.patient_index = 0;
        state.session_files = files;
        state.session_dates.clear();
        for (std::size_t i = 0; i < files.size(); ++i)
            state.session_dates.push_back("date " + std::to_string(i));
        state.selected_consultation = selected;
        state.trends_built = 0;
    }
    const core::trend& table() const { return ws->patients->trend; }

    // The values the recall of `file` shows for its best pre test.
    core::curve recalled_best_pre(const fs::path& file, bool inspiratory) {
        auto other = std::make_unique<Workstation>();
        EXPECT_TRUE(load_consultation(file, *other).ok());
        const core::test_record& t = other->session->test(other->session->best_pre_test);
        return t.curves.at(static_cast<std::size_t>(inspiratory ? t.best_ins_curve : t.best_exp_curve));
    }
};

TEST_F(TrendCollectionTest, OnlyFvcConsultationsWithABestPreTestEnterAndTheSessionIsLeftAlone) {
    using test::TrendConsultation;
    const fs::path& f = folder.path();
    TrendConsultation post_only;
    post_only.first_post = 1;
    TrendConsultation svc, mvv, empty;
    svc.test_type = 1;  // SVC
    mvv.test_type = 2;  // MVV
    empty.tests = 0;
    TrendConsultation older{2, 99, 0, 3, 1, 2020, 3.0};
    TrendConsultation newer{3, 99, 0, 15, 3, 2021, 4.0};
    const std::vector<fs::path> files{test::write_trend_consultation(f, "a.spi", older),
                                      test::write_trend_consultation(f, "b.spi", post_only),
                                      test::write_trend_consultation(f, "c.spi", svc),
                                      test::write_trend_consultation(f, "d.spi", mvv),
                                      test::write_trend_consultation(f, "e.spi", empty),
                                      test::write_trend_consultation(f, "f.spi", newer)};
    // The SVC and MVV consultations have a best pre test: only their type keeps them out.
    for (const fs::path& file : {files[2], files[3]}) {
        auto other = std::make_unique<Workstation>();
        ASSERT_TRUE(load_consultation(file, *other).ok());
        EXPECT_GE(other->session->best_pre_test, 1) << file;
    }
    list(files, 1);  // the post-only consultation is selected
    ws->session->last_name = "Sentinel";
    ws->session->test_count = 7;
    ws->core->store.current_consultation = "shown.spi";
    ws->core->store.test_type = core::TestType::svc;

    const TrendPageSwitch done = trend_page_switch(*ws, TrendPage::trends);
    EXPECT_TRUE(done.collected);
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(ws->patients->trends_built, 1);

    EXPECT_EQ(table().trend_count, 2);
    EXPECT_EQ(table().trend_dates, (std::vector<std::string>{"date 0", "date 5"}));
    EXPECT_EQ(table().trend_day_labels, (std::vector<std::string>{"3 Jan", "15 Mar"}));
    EXPECT_EQ(table().trend_years, (std::vector<std::int32_t>{2020, 2021}));
    EXPECT_EQ(table().trend_test_counts, (std::vector<std::int32_t>{2, 2, 2, 2, 0, 3}));
    EXPECT_EQ(table().trend_selected, -1);  // the selected consultation is not in the table

    // Each row holds its consultation's best pre test as the recall shows it; the newer blows were 1 L more.
    for (const auto& [column, file] : {std::pair{0, files[0]}, std::pair{1, files[5]}}) {
        const core::TrendRow& row = table().trend_values[static_cast<std::size_t>(column)];
        const core::curve ex = recalled_best_pre(file, false);
        const core::curve in = recalled_best_pre(file, true);
        EXPECT_GT(ex.fvc, 2.0);
        EXPECT_DOUBLE_EQ(row[e::fvc], ex.fvc);
        EXPECT_DOUBLE_EQ(row[e::fev1], ex.fev1);
        EXPECT_DOUBLE_EQ(row[e::fev1_fvc], ex.fev1_fvc);
        EXPECT_DOUBLE_EQ(row[e::pef], ex.pef);
        EXPECT_DOUBLE_EQ(row[e::exp_time], ex.exp_time);
        EXPECT_DOUBLE_EQ(row[e::fivc], in.fivc);
        EXPECT_DOUBLE_EQ(row[e::pif], in.pif);
    }
    EXPECT_GT(table().trend_values[1][e::fvc], table().trend_values[0][e::fvc] + 0.5);

    // The consultation on screen is untouched.
    EXPECT_EQ(ws->session->last_name, "Sentinel");
    EXPECT_EQ(ws->session->test_count, 7);
    EXPECT_EQ(ws->core->store.current_consultation, "shown.spi");
    EXPECT_EQ(ws->core->store.test_type, core::TestType::svc);
}

TEST_F(TrendCollectionTest, ALaterPageChangeMovesTheSelectedColumnWithoutReadingAFile) {
    const fs::path& f = folder.path();
    test::TrendConsultation post_only;
    post_only.first_post = 1;
    const std::vector<fs::path> files{test::write_trend_consultation(f, "a.spi", {}),
                                      test::write_trend_consultation(f, "b.spi", post_only),
                                      test::write_trend_consultation(f, "c.spi", {})};
    list(files, 2);
    ASSERT_TRUE(trend_page_switch(*ws, TrendPage::consultations).collected);
    EXPECT_EQ(table().trend_selected, 1);
    for (const fs::path& file : files) fs::remove(file);  // any read would now fail

    struct Case {
        int selected;
        TrendPage page;
        int expected_column;
    };
    for (const Case& c : {Case{0, TrendPage::trends, 0}, Case{1, TrendPage::other, -1},
                          Case{2, TrendPage::patient, 1}, Case{-1, TrendPage::consultations, -1}}) {
        ws->patients->selected_consultation = c.selected;
        const TrendPageSwitch done = trend_page_switch(*ws, c.page);
        EXPECT_FALSE(done.collected) << c.selected;
        EXPECT_EQ(done.error, "");
        EXPECT_EQ(table().trend_selected, c.expected_column) << c.selected;
        EXPECT_EQ(table().trend_count, 2);
        EXPECT_EQ(table().trend_dates, (std::vector<std::string>{"date 0", "date 2"}));
    }
}

// The consultation list runs by the day each consultation was made; a post test recorded later gives a
// consultation a later test date, which its list text and its day label show. The columns run by that date
// too, so that the line never runs back in time: made 5 Mar 2024 and re-dated 15 Dec 2026, it stands after
// the two of 1 Jun 2024, which keep their list order. A later page change keeps that order.
TEST_F(TrendCollectionTest, ColumnsRunByTheTestDateTheirLabelsShow) {
    const fs::path& f = folder.path();
    test::TrendConsultation redated{2, 99, 0, 15, 12, 2026, 3.0};
    redated.made_day = 5;
    redated.made_month = 3;
    redated.made_year = 2024;
    const std::vector<fs::path> files{
        test::write_trend_consultation(f, "a.spi", redated),
        test::write_trend_consultation(f, "b.spi", {2, 99, 0, 1, 6, 2024, 3.5}),
        test::write_trend_consultation(f, "c.spi", {2, 99, 0, 1, 6, 2024, 4.0})};
    list(files, 2);  // the newest in the list: the second consultation of 1 Jun 2024
    ws->patients->session_dates = {"15 Dec 2026", " 1 Jun 2024", " 1 Jun 2024"};
    ASSERT_TRUE(trend_page_switch(*ws, TrendPage::trends).collected);

    EXPECT_EQ(table().trend_count, 3);
    EXPECT_EQ(table().trend_day_labels, (std::vector<std::string>{"1 Jun", "1 Jun", "15 Dec"}));
    EXPECT_EQ(table().trend_years, (std::vector<std::int32_t>{2024, 2024, 2026}));
    EXPECT_EQ(table().trend_dates, (std::vector<std::string>{" 1 Jun 2024", " 1 Jun 2024", "15 Dec 2026"}));
    // Each column keeps its own consultation's values: FVC 3.5, 4.0 and 3.0 L blown first (the second blow
    // 0.15 L more), so the re-dated one's is the smallest.
    const double fvc_b = table().trend_values[0][e::fvc];
    const double fvc_c = table().trend_values[1][e::fvc];
    const double fvc_a = table().trend_values[2][e::fvc];
    EXPECT_DOUBLE_EQ(fvc_a, recalled_best_pre(files[0], false).fvc);
    EXPECT_DOUBLE_EQ(fvc_b, recalled_best_pre(files[1], false).fvc);
    EXPECT_DOUBLE_EQ(fvc_c, recalled_best_pre(files[2], false).fvc);
    EXPECT_LT(fvc_a, fvc_b);
    EXPECT_LT(fvc_b, fvc_c);
    EXPECT_EQ(table().trend_selected, 1);
    EXPECT_EQ(table().trend_test_counts, (std::vector<std::int32_t>{2, 2, 2}));  // by list position

    // Selecting the re-dated consultation moves the mark to its column, the last, without a new collection.
    ws->patients->selected_consultation = 0;
    EXPECT_FALSE(trend_page_switch(*ws, TrendPage::trends).collected);
    EXPECT_EQ(table().trend_selected, 2);
    EXPECT_EQ(table().trend_dates, (std::vector<std::string>{" 1 Jun 2024", " 1 Jun 2024", "15 Dec 2026"}));
}

TEST_F(TrendCollectionTest, CollectsOnlyOnTheTrendsOrConsultationsPageForASelectedPatient) {
    const std::vector<fs::path> files{test::write_trend_consultation(folder.path(), "a.spi", {})};
    struct Case {
        TrendPage page;
        int list_selection;
        bool collects;
    };
    for (const Case& c : {Case{TrendPage::patient, 0, false}, Case{TrendPage::other, 0, false},
                          Case{TrendPage::trends, -1, false}, Case{TrendPage::consultations, 0, true}}) {
        list(files, 0);
        ws->patients->patient_list_index = c.list_selection;
        EXPECT_EQ(trend_page_switch(*ws, c.page).collected, c.collects);
        EXPECT_EQ(ws->patients->trends_built, c.collects ? 1 : 0);
        EXPECT_EQ(ws->patients->patient_index, c.page == TrendPage::patient ? 0 : c.list_selection);
    }
}

TEST_F(TrendCollectionTest, AFileThatCannotBeReadIsReportedAndTheNextPageChangeCollectsAgain) {
    const fs::path& f = folder.path();
    const fs::path good = test::write_trend_consultation(f, "a.spi", {});
    const fs::path damaged = f / "b.spi";
    test::write_file_bytes(damaged, std::vector<unsigned char>(300, 0x41));
    list({good, damaged}, 0);

    TrendPageSwitch done = trend_page_switch(*ws, TrendPage::trends);
    EXPECT_NE(done.error.find("b.spi"), std::string::npos) << done.error;
    EXPECT_EQ(ws->patients->trends_built, 0);
    EXPECT_EQ(table().trend_count, 0);  // no partial trend to show or print
    EXPECT_EQ(table().trend_selected, -1);

    test::write_trend_consultation(f, "b.spi", {});
    done = trend_page_switch(*ws, TrendPage::consultations);
    EXPECT_TRUE(done.collected);
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(ws->patients->trends_built, 1);
    EXPECT_EQ(table().trend_count, 2);
    EXPECT_EQ(table().trend_selected, 0);
}

TEST(TrendPrint, ARefusedCloseAndANewTestLeaveTheNextReportTheConsultations) {
    auto ws = std::make_unique<Workstation>();
    ws->core->store.work_mode = core::WorkMode::testing;
    prepare_trend_print(*ws);
    EXPECT_EQ(ws->report->print_from_patients, 1);
    trend_print_closed(*ws, false);  // the patient window stayed open: nothing is printed
    EXPECT_EQ(ws->report->print_from_patients, 0);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::testing);

    // A trend report printed, then a test recorded: its Save must write the consultation's own report.
    WorkflowFixture f;
    prepare_trend_print(f.ws());
    trend_print_closed(f.ws(), true);
    EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::recall);
    f.ws().core->store.work_mode = core::WorkMode::testing;
    f.blow_and_accept(3.5);
    EXPECT_EQ(f.ws().report->print_from_patients, 0);
}

TEST(TrendDayLabel, DayWithoutLeadingZeroAndTheMonthAbbreviation) {
    const patients::MonthTexts months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_EQ(patients::trend_day_label(5, 3, months), "5 Mar");
    EXPECT_EQ(patients::trend_day_label(31, 12, months), "31 Dec");
    EXPECT_EQ(patients::trend_day_label(5, 13, months), "5");  // no month of that number
}

}  // namespace
}  // namespace spiro::workstation
