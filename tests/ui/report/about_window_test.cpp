#include "ui/report/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <fstream>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "workstation/workstation.h"

namespace spiro::report {
namespace {

class AboutWindowTest : public test::WindowTest {
  protected:
    AboutWindowTest() { ws->core->data_folder = data.path(); }

    QLabel* notice() { return about->findChild<QLabel*>("NoticeLabel"); }
    QTextBrowser* news() { return about->findChild<QTextBrowser*>("NewsView"); }

    void attach(const char* name) {
        ws->device->link.device_present = 1;
        ws->device->link.device_name_text = name;
    }
    void set_news_page(const std::string& address) {
        std::ofstream(data / "service.conf") << "news_page=" << address << "\n";
    }

    void wait_for_news() {
        QElapsedTimer clock;
        clock.start();
        while (about->news_fetch_running() && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    test::TempFolder data;
    std::unique_ptr<AboutWindow> about = std::make_unique<AboutWindow>(context);
};

// The 15 s of Timer1 are played by calling its handler: the test checks that the timer was started for
// 15,000 ms, single shot, and what its expiry does.

TEST_F(AboutWindowTest, FirstStartWithoutASpirometerShowsTheNoticeAndStaysOpen) {
    about->show_automatically();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle().toStdString(), "About");
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text().toStdString(), "Please plug spirometer in to USB port.");
    EXPECT_NE(notice()->styleSheet().indexOf("red"), -1);
    EXPECT_TRUE(about->findChild<QLabel*>("Image2")->isVisible());
    EXPECT_TRUE(about->findChild<QLabel*>("Image3")->isVisible());
    // The version and the licence beside it, both visible with the notice.
    const QLabel* version = about->findChild<QLabel*>("VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_EQ(version->text().toStdString(), "Version " SPIRO_VERSION_TEXT ", licence GPL-2.0-or-later");
    EXPECT_FALSE(about->findChild<QLabel*>("Image2")->pixmap().isNull());
    EXPECT_EQ(ws->report->about_keep_open, 1);
    EXPECT_FALSE(about->timer1().isActive());

    about->timer1_timer();
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutWindowTest, ASupportedSpirometerAtStartUpClosesTheWindowAfterFifteenSeconds) {
    attach("Cumbra spiro 100");  // not in the old list of supported names
    about->show_automatically();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_TRUE(about->timer1().isActive());
    EXPECT_EQ(about->timer1().interval(), 15000);
    EXPECT_TRUE(about->timer1().isSingleShot());

    about->timer1_timer();
    EXPECT_FALSE(about->isVisible());
    EXPECT_FALSE(about->timer1().isActive());
}

TEST_F(AboutWindowTest, ASpirometerNameInAnotherLetterCaseGetsTheNotice) {
    attach("cumbra spiro 100");
    about->show_automatically();
    EXPECT_TRUE(notice()->isVisible());
    about->timer1_timer();
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutWindowTest, OpenedFromTheMenuItStaysAlsoPastALaterAutomaticShowing) {
    ws->settings->last_spirometer = "Orvo Spirometer";
    about->open_from_menu();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_FALSE(about->timer1().isActive());

    about->show_automatically();
    EXPECT_FALSE(about->timer1().isActive());
    about->timer1_timer();
    EXPECT_TRUE(about->isVisible());

    // Closed by the user and shown again by the device timer: still kept open for the rest of the run.
    about->hide();
    about->show_automatically();
    about->timer1_timer();
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutWindowTest, TheNoticeIsEvaluatedOnlyWhenTheWindowIsShown) {
    about->show_automatically();
    attach("Orvo Spirometer");  // plugged in while the window is open
    EXPECT_TRUE(notice()->isVisible());
    about->hide();
    about->show();
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_EQ(ws->report->about_keep_open, 1);  // never cleared in a run
}

TEST_F(AboutWindowTest, TheNewsViewFetchesNothingWithoutAnAddress) {
    about->show_automatically();
    about->refresh_news();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(about->findChild<QLabel*>("BannerTop"), &click);
    EXPECT_EQ(about->news_fetches(), 0);
    EXPECT_TRUE(news()->toPlainText().isEmpty());
}

TEST_F(AboutWindowTest, TheNewsViewShowsALocalPageAsTextAndReloadsOnABannerClick) {
    std::ofstream(data / "news.html") << "<html><head><script>alert(1)</script></head><body><h1>Clinic "
                                         "news</h1><p>New filters.</p></body></html>";
    set_news_page("file://" + (data / "news.html").string());

    about->show_automatically();
    about->refresh_news();  // as an activation does; no second fetch while one runs
    wait_for_news();
    EXPECT_GE(about->news_fetches(), 1);
    const std::string shown = news()->toPlainText().toStdString();
    EXPECT_NE(shown.find("Clinic news"), std::string::npos) << shown;
    EXPECT_NE(shown.find("New filters."), std::string::npos);
    EXPECT_EQ(shown.find("<h1>"), std::string::npos);

    std::ofstream(data / "news.html") << "<p>Second issue</p>";
    const int fetches = about->news_fetches();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(about->findChild<QLabel*>("BannerTop"), &click);
    wait_for_news();
    EXPECT_EQ(about->news_fetches(), fetches + 1);
    EXPECT_NE(news()->toPlainText().toStdString().find("Second issue"), std::string::npos);
}

TEST_F(AboutWindowTest, AMissingNewsPageIsSaidInTheViewOnly) {
    set_news_page("file://" + (data / "missing.html").string());
    about->show_automatically();
    about->refresh_news();
    wait_for_news();
    EXPECT_NE(news()->toPlainText().toStdString().find("could not be loaded"), std::string::npos);
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace spiro::report
