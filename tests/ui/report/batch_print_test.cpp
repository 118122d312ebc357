// The batch report in the report window: started as the Export page's Print starts it, composed from the
// tests folder, its page files named from the batch's own base so that no consultation's pages are
// replaced, and the next Save composing that consultation's own report again.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "report/display_list_queries.h"
#include "report/report_file_fixture.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::report {
namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

bool footer_names(const Document& document, const std::string& file) {
    for (const Page& page : document.pages) {
        for (const TextOp& t : test::texts_of(page)) {
            if (t.text == file) return true;
        }
    }
    return false;
}

class BatchPrintTest : public test::WindowTest {
  protected:
    BatchPrintTest() : WindowTest({2024, 5, 17, 9, 5, 3, 0}) {
        tests = folder / "tests";
        reports = folder / "reports";
        fs::create_directories(tests);
        fs::create_directories(reports);
        ws->settings->tests_folder = tests.string();
        ws->settings->reports_folder = reports.string();
        ws->settings->report_id = 1;
        ws->core->data_folder = folder.path();
        for (const char* name : {"Adams", "Brown", "Clark"})
            test::save_blown_consultation(tests, tests / (std::string(name) + ".spi"), 1, 2, 0, name);
        test::save_blown_consultation(tests, tests / "Dunn.spi", 1, 2, 1, "Dunn");
        write_text(tests / "Junk.spi", std::string(500, 'j'));
        // Adams' consultation is the one in the store; its own page files are already written.
        ws->core->store.current_consultation = (tests / "Adams.spi").string();
        ws->core->store.work_mode = core::WorkMode::testing;
        ws->session->last_name = "Sentinel";
        ws->session->patient_id = "P-1";
        for (const char* own : {"Adams IDP-1 Test1.emf", "AdamsTest1.emf", "Adams1.jpg"})
            write_text(reports / own, "own page");
        window = std::make_unique<ReportWindow>(context);
        criteria.override_all = true;
        window->set_batch_link(
            {[this] { return criteria; }, [this](const fs::path& file) { read.push_back(file); }});
    }

    test::TempFolder folder;
    fs::path tests, reports;
    std::unique_ptr<ReportWindow> window;
    patients::SearchCriteria criteria;
    std::vector<fs::path> read;
};

TEST_F(BatchPrintTest, PrintComposesTheBatchAndItsPagesTakeTheBatchBase) {
    start_batch(*window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws->report->report_from_list, 0);  // cleared when the document ended
    const Document& document = window->document();
    for (const char* name : {"Adams", "Brown", "Clark"})
        EXPECT_TRUE(footer_names(document, (tests / (std::string(name) + ".spi")).string())) << name;
    EXPECT_FALSE(footer_names(document, (tests / "Dunn.spi").string()));
    EXPECT_EQ(read.size(), 4u);  // the status line showed each consultation file read
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(ws->session->last_name, "Sentinel");

    ASSERT_EQ(window->save_to_jpeg(), std::nullopt);
    ASSERT_EQ(window->metafile_export(), std::nullopt);
    const int pages = static_cast<int>(document.pages.size());
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(fs::exists(reports / ("Batch 2024-05-17 09H05M03S" + std::to_string(p) + ".jpg"))) << p;
        EXPECT_TRUE(fs::exists(reports / ("Batch 2024-05-17 09H05M03STest" + std::to_string(p) + ".emf")))
            << p;
    }
    for (const char* own : {"Adams IDP-1 Test1.emf", "AdamsTest1.emf", "Adams1.jpg"})
        EXPECT_EQ(test::read_file_bytes(reports / own).size(), 8u) << own;  // still "own page"

    // The next Save composes the consultation in the store, named after it again.
    ws->session->last_name = "Adams";
    ASSERT_TRUE(save_report_pages(*window, context, nullptr, "after"));
    EXPECT_TRUE(footer_names(window->document(), (tests / "Adams.spi").string()));
    EXPECT_FALSE(footer_names(window->document(), (tests / "Brown.spi").string()));
    EXPECT_GT(test::read_file_bytes(reports / "Adams1.jpg").size(), 8u);  // its own page, written now
    EXPECT_GT(test::read_file_bytes(reports / "Adams IDP-1 Test1.emf").size(), 8u);
}

// Restoring the minimized window shows it again without composing: the batch stays in the preview, and the
// consultation in the store (Adams) is not composed over it. A show the program asks for still composes.
TEST_F(BatchPrintTest, TheBatchSurvivesMinimizeAndRestore) {
    start_batch(*window);
    ASSERT_TRUE(footer_names(window->document(), (tests / "Brown.spi").string()));
    const std::size_t pages = window->document().pages.size();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    window->showNormal();
    ASSERT_FALSE(window->isMinimized());
    EXPECT_TRUE(footer_names(window->document(), (tests / "Brown.spi").string()));
    EXPECT_TRUE(footer_names(window->document(), (tests / "Clark.spi").string()));
    EXPECT_EQ(window->document().pages.size(), pages);
    EXPECT_TRUE(messages.shown().empty());

    window->hide();
    window->show();
    EXPECT_FALSE(footer_names(window->document(), (tests / "Brown.spi").string()));
}

TEST_F(BatchPrintTest, TheSvcBatchTakesOnlyTheSvcConsultation) {
    criteria.test_type = core::TestType::svc;
    start_batch(*window);
    EXPECT_TRUE(footer_names(window->document(), (tests / "Dunn.spi").string()));
    EXPECT_FALSE(footer_names(window->document(), (tests / "Adams.spi").string()));
}

TEST_F(BatchPrintTest, ABatchWithoutAPassingConsultationShowsNoPageAndUnreadableFilesAreNamed) {
    criteria.override_all = false;
    criteria.company = "Nobody";
    write_text(tests / "Short.spi", std::string(50, '\0'));
    start_batch(*window);
    EXPECT_TRUE(window->document().pages.empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find(ws->texts->txt_files_left_out), std::string::npos);
    EXPECT_NE(messages.shown()[0].text.find("Short.spi"), std::string::npos);
}

}  // namespace
}  // namespace spiro::report
