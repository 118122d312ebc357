#include "ui/report/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QImage>
#include <QTextBrowser>
#include <fstream>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/report/about_module_loader.h"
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

// The banners are drawn by the window's module, which the window opens as it is first shown.
TEST_F(AboutWindowTest, TheModuleDrawsTheBannersAtTheFirstShowing) {
    about->show_automatically();
    const QImage banner = about->findChild<QLabel*>("Banner")->pixmap().toImage();
    ASSERT_EQ(banner.size(), QSize(577, 73));
    int drawn = 0;  // pixels not left transparent
    for (int y = 0; y < banner.height(); ++y) {
        for (int x = 0; x < banner.width(); ++x) drawn += qAlpha(banner.pixel(x, y)) != 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 577 * 73 / 2);
    EXPECT_TRUE(messages.shown().empty());

    // Opened once for the process: a second load gives the same module.
    const AboutModuleLoad first = load_about_module(about_module_file());
    ASSERT_NE(first.module, nullptr) << first.error;
    EXPECT_EQ(load_about_module(about_module_file()).module, first.module);
}

// Without its module the window still shows what needs none (version, notice, logos); the news view says
// why, and the menu's command says so in a message. Nothing is fetched.
TEST_F(AboutWindowTest, WithoutItsModuleTheWindowShowsTheRestAndTheMenuSaysWhy) {
    std::ofstream(data / "not_a_library.so") << "plain text";
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"missing.so", "is missing"}, {"not_a_library.so", "could not be opened"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        about = std::make_unique<AboutWindow>(context);
        about->use_module_file(data / c.file);
        set_news_page("file://" + (data / "news.html").string());

        about->show_automatically();  // the device timer's showing: no message box over the main window
        EXPECT_TRUE(about->isVisible());
        EXPECT_TRUE(messages.shown().empty());
        const std::string said = news()->toPlainText().toStdString();
        EXPECT_NE(said.find("About window's module " + (data / c.file).string() + " " + c.reason),
                  std::string::npos)
            << said;
        EXPECT_TRUE(about->findChild<QLabel*>("VersionLabel")->isVisible());
        EXPECT_TRUE(about->findChild<QLabel*>("Image2")->isVisible());
        about->refresh_news();
        EXPECT_EQ(about->news_fetches(), 0);

        about->hide();
        about->open_from_menu();
        EXPECT_TRUE(about->isVisible());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
        EXPECT_NE(messages.shown()[0].text.find(c.reason), std::string::npos);
    }
}

}  // namespace
}  // namespace spiro::report
