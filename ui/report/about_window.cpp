/*
 * Builds the About window's fixed layout of picture labels, notice, version line and news view,
 * and runs its showing, auto-closing and news fetching. Each show() from the program runs
 * form_show, which opens the module through module() on first use, draws the banners and logos,
 * and decides the device notice. module() tries the load once and keeps the outcome; the news
 * fetcher exists only when the module opened. Activation of the window and a click on the top
 * banner both lead to refresh_news, which rereads the service settings and starts a fetch whose
 * reply is written into the news view. Timer1 hides the window after an automatic showing unless
 * about_keep_open has become 1 in the meantime.
 */
#include "ui/report/about_window.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTextBrowser>
#include <QUrl>
#include <memory>

#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/service_settings.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "platform/cp1252.h"
#include "report/about_notice.h"
#include "report/composer.h"
#include "report/report_state.h"
#include "ui/platform/window_front.h"
#include "ui/report/about_module_loader.h"
#include "ui/report/fitted_picture.h"
#include "workstation/window_state.h"
#include "workstation/workstation.h"

namespace spiro::report {

namespace {

// Timer1's interval after an automatic showing: 15000 ms, 15 s.
constexpr int kAutoCloseMs = 15000;

// The program's texts are CP1252; Qt takes UTF-8 here.
QString shown_text(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

// A banner of the program's pictures; an empty picture when the file is missing or unreadable, or when
// the module that draws it could not be opened.
QPixmap banner_picture(const AboutModule* module, const std::filesystem::path& data_folder,
                       const std::string& name, QSize size) {
    // A missing file or no module both give a transparent picture of the label's size, so the
    // label keeps its size either way.
    const auto file = core::find_installed_file(data_folder, "pictures/" + name);
    if (!file || module == nullptr) return fitted_picture(size, {}, [](QPainter&, const QRectF&) {});
    return module->svg_picture(QString::fromStdString(file->string()), size);
}

// One of the report's logos, so that the About window and the report show the same pictures.
QPixmap logo_picture(const std::shared_ptr<const Picture>& logo, QSize size) {
    QImage image;
    // With no logo, or bytes that do not load, the image stays null, its size is empty and
    // fitted_picture returns the transparent picture alone.
    if (logo) image.loadFromData(logo->bytes.data(), static_cast<int>(logo->bytes.size()));
    return fitted_picture(size, image.size(), [&image](QPainter& painter, const QRectF& where) {
        painter.drawImage(where, image);
    });
}

QLabel* picture_label(QWidget* parent, const char* name, QRect where) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    return label;
}

}  // namespace

// A null parent with Qt::Window makes this a top-level window of its own.
AboutWindow::AboutWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(577, 480);
    move(220, 120);  // over the main window; it has no remembered position

    banner_ = picture_label(this, "Banner", QRect(0, 0, 577, 73));
    // Sits one pixel inside the banner's edges; the event filter catches its clicks for
    // refresh_news.
    banner_top_ = picture_label(this, "BannerTop", QRect(1, 1, 575, 70));
    banner_top_->setCursor(Qt::PointingHandCursor);
    banner_top_->installEventFilter(this);
    logo1_ = picture_label(this, "Image2", QRect(8, 80, 212, 65));
    logo2_ = picture_label(this, "Image3", QRect(224, 88, 352, 49));
    // Shown only by form_show, once their pictures are set.
    logo1_->hide();
    logo2_->hide();

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("NoticeLabel"));
    notice_->setGeometry(8, 150, 561, 24);
    notice_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    notice_->hide();

    // The program's version and its licence (GPL-2.0-or-later: it links UCL and ALGLIB), on the notice's
    // row, right-aligned, so that both show.
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("VersionLabel"));
    // Shares the notice's row from x 290; right-aligned, its text ends at the window's right edge
    // while the notice starts at the left.
    version_->setGeometry(290, 150, 279, 24);
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version_->setText(QStringLiteral("Version %1, licence %2")
                          .arg(QString::fromStdString(context_.workstation.core->version_text),
                               QStringLiteral("GPL-2.0-or-later")));

    news_ = new QTextBrowser(this);
    news_->setObjectName(QStringLiteral("NewsView"));
    news_->setGeometry(0, 179, 577, 301);
    // Links in the news text are neither followed nor opened in a browser.
    news_->setOpenLinks(false);
    news_->setOpenExternalLinks(false);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(kAutoCloseMs);
    // Fires once per start(); show_automatically restarts it.
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, &AboutWindow::timer1_timer);

    // Creating this window opens a gate: the device timer may show it once.
    workstation::about_window_created(context_.workstation);
}

void AboutWindow::show_automatically() {
    show();
    // show() has already run form_show, which may have called keep_about_open for the device
    // notice; in that case the timer is not left running.
    if (context_.workstation.report->about_keep_open == 1) {
        timer1_.stop();
    } else {
        timer1_.start();
    }
}

void AboutWindow::open_from_menu() {
    // Set before the timer stops, so a Timer1 timeout already queued finds the window kept open
    // and does not hide it.
    workstation::keep_about_open(context_.workstation);
    timer1_.stop();
    // The window shows all the same: the version, the licence and the notice need no module.
    if (module() == nullptr) context_.messages.error(module_error_);
    platform::show_in_front(*this);
}

// Only the first call loads; a failure is kept in module_error_ and never retried, so later calls
// return null at once.
const AboutModule* AboutWindow::module() {
    if (!module_tried_) {
        module_tried_ = true;
        const AboutModuleLoad load =
            load_about_module(module_file_.empty() ? about_module_file() : module_file_);
        module_ = load.module;
        module_error_ = load.error;
        // The fetcher lives as long as the window; its destructor disconnects and aborts any
        // reply, so the callback capturing this is not called after the window is gone.
        if (module_ != nullptr) news_fetch_ = module_->make_news_fetch();
    }
    return module_;
}

void AboutWindow::timer1_timer() {
    timer1_.stop();
    // about_keep_open may have become 1 since the timer started, from the notice or the menu; then
    // the window stays.
    if (context_.workstation.report->about_keep_open == 0) hide();
}

void AboutWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window; only the program's own show() rebuilds the contents.
    if (!event->spontaneous()) form_show();
}

void AboutWindow::form_show() {
    workstation::Workstation& ws = context_.workstation;
    setWindowTitle(shown_text(ws.texts->txt_about));
    const std::filesystem::path& data = ws.core->data_folder;
    const AboutModule* parts = module();
    // Without the module the news view holds the reason, and the banners below come out
    // transparent.
    if (parts == nullptr) news_->setPlainText(shown_text(module_error_));
    banner_->setPixmap(banner_picture(parts, data, "about_banner.svg", banner_->size()));
    banner_top_->setPixmap(banner_picture(parts, data, "about_banner_top.svg", banner_top_->size()));
    const ReportLogos logos = find_report_logos(data);
    logo1_->setPixmap(logo_picture(logos.left, logo1_->size()));
    logo2_->setPixmap(logo_picture(logos.right, logo2_->size()));
    banner_->show();
    banner_top_->show();
    logo1_->show();
    logo2_->show();

    // Evaluated at each showing only: plugging a spirometer in while the window is open changes nothing.
    const device::DeviceLinkState& link = ws.device->link;
    // The notice depends on the last spirometer in the settings and on whether a device is present
    // now, with its name.
    if (about_notice_needed(ws.settings->last_spirometer, link.device_present == 1, link.device_name_text)) {
        notice_->setText(
            QString::fromLatin1(kPlugInNotice.data(), static_cast<qsizetype>(kPlugInNotice.size())));
        notice_->show();
        // A window with a notice stays until the user closes it; Timer1 then does not hide it.
        workstation::keep_about_open(ws);
    } else {
        notice_->hide();
    }
}

void AboutWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives both on gaining and on losing focus; only gaining it refetches.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh_news();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the label handles the press as usual.
    if (watched == banner_top_ && event->type() == QEvent::MouseButtonPress) refresh_news();
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::refresh_news() {
    // One fetch at a time; a click or activation during a fetch is dropped.
    if (news_fetch_running()) return;
    // The settings are read at each call, so a changed news_page address takes effect at the next
    // activation.
    const core::ServiceConfigRead read = core::read_service_config(context_.workstation.core->data_folder);
    const std::string& address = read.config.news_page;
    if (address.empty()) return;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "file")) {
        news_->setPlainText(QStringLiteral("The news page address is not a web or file address."));
        return;
    }
    // The address is checked before the module, so a bad address is reported even when the module
    // is missing.
    if (module() == nullptr) return;  // the view says why since the window was shown
    // news_fetches_ counts only fetches the fetcher accepted.
    if (news_fetch_->start(url, [this](const QString& text) { news_->setPlainText(text); })) ++news_fetches_;
}

}  // namespace spiro::report
