#pragma once
// Form28: the About window: two banners, the two logos the report prints, the device notice and the news
// view. Created once at start-up, shown and hidden, kept until the program ends.
//
// The device timer shows it once by itself (show_automatically) and its Timer1 closes it 15 s later, unless
// it has something to tell (the device notice) or was opened from the menu: then `about_keep_open` is 1 for
// the rest of the run and it stays until the user closes it.
//
// The news view shows, as text, the page whose address `service.conf` names ("news_page"). Nothing is
// fetched while no address is set; with one, the page is fetched at each activation of the window and on a
// click on the top banner.
#include <QTimer>
#include <QWidget>
#include <string>

#include "ui/core/window_context.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace spiro::report {

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(core::WindowContext& context);

    // The device timer's showing: shows the window and starts Timer1 unless the window is to stay open.
    void show_automatically();
    // The main window's About command: the window stays until the user closes it.
    void open_from_menu();

    // Timer1's handler, 15 s after the automatic showing: closes the window unless it is to stay open.
    void timer1_timer();
    QTimer& timer1() { return timer1_; }

    // Fetches the news page again when an address is set and no fetch is running.
    void refresh_news();
    // How many fetches were started in this run.
    int news_fetches() const { return news_fetches_; }
    bool news_fetch_running() const { return news_reply_ != nullptr; }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void form_show();
    void news_finished();

    core::WindowContext& context_;
    QLabel* banner_ = nullptr;      // across the top, stretched
    QLabel* banner_top_ = nullptr;  // over it; a click reloads the news
    QLabel* logo1_ = nullptr;       // Image2
    QLabel* logo2_ = nullptr;       // Image3
    QLabel* notice_ = nullptr;
    QLabel* version_ = nullptr;  // the version and the licence, right of the notice
    QTextBrowser* news_ = nullptr;
    QTimer timer1_;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* news_reply_ = nullptr;
    int news_fetches_ = 0;
};

}  // namespace spiro::report
