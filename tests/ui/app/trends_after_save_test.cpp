// The Trends page after the toolbar's Save re-dated a consultation: a post test recorded today into the
// consultation of 9 Jun 2021 dates it today, and the next page change (or the window opened again on the
// page) builds the consultation list again, so that the trend's column is labelled with today's date and
// stands by that date, as the printed trend page has it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTabWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "patient_window_shell.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/patient_recall.h"
#include "workstation/trend_fixture.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

class TrendsAfterSave : public StartedShellTest {
  protected:
    TrendsAfterSave() {
        const fs::path tests = workstation::database_folder(ws).tests_folder;
        fs::create_directories(tests);
        // The known patient's two FVC consultations, each tested on the day it was made.
        test::write_trend_consultation(tests, "", {2, 99, 0, 9, 6, 2021, 3.0});
        test::write_trend_consultation(tests, "", {2, 99, 0, 15, 3, 2022, 3.5});
    }

    void open_window() {
        messages.clear();
        if (!ws.testing->tests_saved) messages.answer_next(Answer::Yes);
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
    }
    void show_page(int index) { in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    void choose(const char* list_name, int row) {
        QListWidget* list = in_patient_window<QListWidget>(list_name);
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }

    // Start, a blow, End and Accept of a post test as the workflow leaves them: the test after the stored
    // ones, post-bronchodilator, the consultation dated by Start today (the virtual clock's 5 Mar 2024), Save
    // enabled.
    void blow_post_and_accept() {
        core::ses& s = *ws.session;
        const auto recorded = recorded_consultation();
        const int slot = s.test_count + 1;
        s.test(slot) = recorded->test(2);
        s.test(slot).post = 1;
        s.test_count = slot;
        s.next_test = slot + 1;
        const platform::LocalDateTime now = time.local_now();
        s.test_year = static_cast<std::uint16_t>(now.year);
        s.test_month = static_cast<std::uint16_t>(now.month);
        s.test_day = static_cast<std::uint16_t>(now.day);
        ws.testing->toolbar.save_enabled = 1;
        ws.testing->tests_saved = false;
    }

    std::vector<std::string> listed_dates() {
        std::vector<std::string> dates;
        QListWidget* list = in_patient_window<QListWidget>("ListBox2");
        for (int i = 0; i < list->count(); ++i) dates.push_back(list->item(i)->text().toStdString());
        return dates;
    }
};

TEST_F(TrendsAfterSave, TheColumnOfTheConsultationSavedTodayIsLabelledAndPlacedByToday) {
    open_window();
    choose("ListBox1", 0);
    show_page(2);  // Trends
    const core::trend& trend = ws.patients->trend;
    ASSERT_EQ(trend.trend_dates, (std::vector<std::string>{" 9 Jun 2021", "15 Mar 2022"}));

    // Recall 9 Jun 2021, Allow Post, Close; a post test accepted and saved by the toolbar's Save.
    show_page(1);
    choose("ListBox2", 0);
    ASSERT_EQ(ws.session->test_year, 2021);
    in_patient_window<QAbstractButton>("SpeedButton22")->click();  // Allow Post
    in_patient_window<QAbstractButton>("SpeedButton7")->click();   // Close
    ASSERT_FALSE(patient_window()->isVisible());
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    blow_post_and_accept();
    messages.clear();
    press_toolbar("SpeedButton14");  // Save
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    if (auto* report = shell->window<report::ReportWindow>()) report->close();
    ASSERT_TRUE(ws.testing->tests_saved);

    // Opened again on the Consultations page: the list names the consultation by today.
    open_window();
    EXPECT_EQ(listed_dates(), (std::vector<std::string>{" 5 Mar 2024", "15 Mar 2022"}));
    show_page(2);
    // The column of the consultation saved today stands last, labelled 5 Mar 2024 (it read " 9 Jun 2021"
    // there, so the dates ran backwards), as the printed page's day label and year have it.
    EXPECT_EQ(trend.trend_count, 2);
    EXPECT_EQ(trend.trend_dates, (std::vector<std::string>{"15 Mar 2022", " 5 Mar 2024"}));
    EXPECT_EQ(trend.trend_day_labels, (std::vector<std::string>{"15 Mar", "5 Mar"}));
    EXPECT_EQ(trend.trend_years, (std::vector<std::int32_t>{2022, 2024}));
    EXPECT_EQ(trend.trend_selected, 1);  // the consultation saved is the one selected

    // Closed and opened again on the Trends page: the same.
    patient_window()->close();
    open_window();
    EXPECT_EQ(trend.trend_dates, (std::vector<std::string>{"15 Mar 2022", " 5 Mar 2024"}));
}

}  // namespace
}  // namespace spiro::app
