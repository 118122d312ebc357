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
//
// The banners and the news fetch come from the window's module (ui/report/about_module.h), opened at the
// first showing. Without it the window shows the rest, the news view says why, and the menu's command says
// so in a message.
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/core/window_context.h"
#include "ui/report/about_module.h"

class QLabel;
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
    bool news_fetch_running() const { return news_fetch_ != nullptr && news_fetch_->running(); }
    // The module file to open in place of the program's own (tests).
    void use_module_file(std::filesystem::path file) { module_file_ = std::move(file); }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void form_show();
    // The module, opened at the first call; none (and module_error_ says why) when it cannot be.
    const AboutModule* module();

    core::WindowContext& context_;
    QLabel* banner_ = nullptr;      // across the top, stretched
    QLabel* banner_top_ = nullptr;  // over it; a click reloads the news
    QLabel* logo1_ = nullptr;       // Image2
    QLabel* logo2_ = nullptr;       // Image3
    QLabel* notice_ = nullptr;
    QLabel* version_ = nullptr;  // the version and the licence, right of the notice
    QTextBrowser* news_ = nullptr;
    QTimer timer1_;
    std::filesystem::path module_file_;  // empty: the program's own (about_module_file)
    bool module_tried_ = false;
    const AboutModule* module_ = nullptr;
    std::string module_error_;
    std::unique_ptr<NewsFetch> news_fetch_;
    int news_fetches_ = 0;
};

}  // namespace spiro::report
