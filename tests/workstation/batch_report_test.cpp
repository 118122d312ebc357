// The batch report and the database export over a folder of consultation files: every selected consultation
// composed onto pages of its own with its own footer and manual report, read into a scratch store so that
// the consultation on screen stays as it was.
#include "workstation/batch_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "report/display_list_queries.h"
#include "report/report_file_fixture.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& file, std::size_t size, unsigned char fill) {
    std::ofstream out(file, std::ios::binary);
    out << std::string(size, static_cast<char>(fill));
}

class BatchReportTest : public ::testing::Test {
  protected:
    BatchReportTest() {
        tests = folder / "tests";
        fs::create_directories(tests);
        ws->settings->tests_folder = tests.string();
        ws->core->data_folder = folder.path();
        for (const char* name : {"Adams", "Brown", "Clark"})
            test::save_blown_consultation(tests, tests / (std::string(name) + ".spi"), 2, 3, 0, name,
                                          std::string("Report of ") + name);
        test::save_blown_consultation(tests, tests / "Dunn.spi", 2, 3, 1, "Dunn", "Report of Dunn");
        write_bytes(tests / "Junk.spi", 2000, 0x11);  // format number not 70
        // The consultation on screen: a sentinel that no batch or export may touch.
        ws->session->last_name = "Sentinel";
        ws->session->test_count = 0;
        ws->core->store.current_consultation = (tests / "Sentinel.spi").string();
        criteria.override_all = true;
    }

    void expect_sentinel_kept() const {
        EXPECT_EQ(ws->session->last_name, "Sentinel");
        EXPECT_EQ(ws->session->test_count, 0);
        EXPECT_EQ(ws->core->store.current_consultation, (tests / "Sentinel.spi").string());
    }

    // The consultation file each page's footer names, and the manual reports each page prints.
    struct PageOwner {
        std::set<std::string> files;
        std::set<std::string> reports;
    };
    std::vector<PageOwner> owners(const report::Document& document) const {
        std::vector<PageOwner> found;
        for (const report::Page& page : document.pages) {
            PageOwner owner;
            for (const report::TextOp& t : test::texts_of(page)) {
                if (t.text.starts_with(tests.string())) owner.files.insert(t.text);
                if (t.text.starts_with("Report of ")) owner.reports.insert(t.text.substr(10));
            }
            found.push_back(owner);
        }
        return found;
    }

    test::TempFolder folder;
    fs::path tests;
    std::unique_ptr<Workstation> ws = std::make_unique<Workstation>();
    patients::SearchCriteria criteria;
};

TEST_F(BatchReportTest, EachSelectedConsultationHasPagesOfItsOwn) {
    const BatchResult fvc = compose_batch(*ws, criteria);
    ASSERT_FALSE(fvc.error) << *fvc.error;
    EXPECT_EQ(fvc.reports, 3);
    EXPECT_TRUE(fvc.skipped.empty());  // the junk file is passed over silently
    std::set<std::string> footers;
    for (const PageOwner& page : owners(fvc.document.document)) {
        // Every page names one file, and the manual report it prints is that file's patient's.
        ASSERT_EQ(page.files.size(), 1u);
        const std::string file = *page.files.begin();
        footers.insert(file);
        for (const std::string& patient : page.reports) EXPECT_EQ(tests / (patient + ".spi"), file);
    }
    EXPECT_EQ(footers, (std::set<std::string>{(tests / "Adams.spi").string(), (tests / "Brown.spi").string(),
                                              (tests / "Clark.spi").string()}));
    // Each report prints its manual report once.
    std::multiset<std::string> reports;
    for (const PageOwner& page : owners(fvc.document.document))
        reports.insert(page.reports.begin(), page.reports.end());
    EXPECT_EQ(reports, (std::multiset<std::string>{"Adams", "Brown", "Clark"}));
    expect_sentinel_kept();

    criteria.test_type = core::TestType::svc;
    const BatchResult svc = compose_batch(*ws, criteria);
    EXPECT_EQ(svc.reports, 1);
    for (const PageOwner& page : owners(svc.document.document))
        EXPECT_EQ(page.files, std::set<std::string>{(tests / "Dunn.spi").string()});
    expect_sentinel_kept();
}

TEST_F(BatchReportTest, NoPassingConsultationLeavesADocumentWithoutAReport) {
    criteria.override_all = false;
    criteria.company = "MILL LTD";  // stored as "Mill Ltd"
    const BatchResult batch = compose_batch(*ws, criteria);
    EXPECT_FALSE(batch.error);
    EXPECT_EQ(batch.reports, 0);
    EXPECT_TRUE(batch.document.document.pages.empty());
}

TEST_F(BatchReportTest, UnreadableConsultationFilesAreLeftOutAndNamed) {
    write_bytes(tests / "Short.spi", 50, 0);
    const BatchResult batch = compose_batch(*ws, criteria);
    EXPECT_EQ(batch.reports, 3);
    ASSERT_EQ(batch.skipped.size(), 1u);
    EXPECT_NE(batch.skipped[0].find("Short.spi"), std::string::npos) << batch.skipped[0];
    const std::string message = patients::skipped_files_message(ws->texts->txt_files_left_out, batch.skipped);
    EXPECT_EQ(message, ws->texts->txt_files_left_out + "\n" + batch.skipped[0]);
}

TEST_F(BatchReportTest, ScratchReadsIgnoreALeftoverCalibrationReplay) {
    criteria.company = "Mill Ltd";
    criteria.override_all = false;
    criteria.to = {2030, 1, 1};
    const auto export_to = [&](const std::string& name) {
        const patients::DatabaseExportResult result = export_database(*ws, folder / name, criteria);
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.rows, 3);
        return test::read_file_bytes(folder / name);
    };
    const auto plain = export_to("plain.xls");
    expect_sentinel_kept();
    ws->core->store.calibration_replay = 1;  // converts without BTPS factors where it is honoured
    EXPECT_EQ(export_to("replay.xls"), plain);
    expect_sentinel_kept();
}

}  // namespace
}  // namespace spiro::workstation
