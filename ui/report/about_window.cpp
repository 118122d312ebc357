#include "ui/report/about_window.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <functional>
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
#include "workstation/window_state.h"
#include "workstation/workstation.h"

namespace spiro::report {

namespace {

constexpr int kAutoCloseMs = 15000;
// The news page is text for people: anything longer than this is not a news page and is not read on.
constexpr qint64 kNewsByteLimit = 1024 * 1024;
constexpr int kNewsTimeoutMs = 20000;

QString shown_text(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

// Draws `source` into a picture of `size`, its proportions kept, centred.
QPixmap fitted(QSize size, QSize source_size, const std::function<void(QPainter&, const QRectF&)>& draw) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (source_size.isEmpty()) return pixmap;
    QSize drawn = source_size;
    drawn.scale(size, Qt::KeepAspectRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, QRectF((size.width() - drawn.width()) / 2.0, (size.height() - drawn.height()) / 2.0,
                         drawn.width(), drawn.height()));
    return pixmap;
}

// A banner of the program's pictures; an empty picture when the file is missing or unreadable.
QPixmap banner_picture(const std::filesystem::path& data_folder, const std::string& name, QSize size) {
    const auto file = core::find_installed_file(data_folder, "pictures/" + name);
    if (!file) return fitted(size, {}, {});
    QSvgRenderer renderer(QString::fromStdString(file->string()));
    if (!renderer.isValid()) return fitted(size, {}, {});
    return fitted(size, renderer.defaultSize(),
                  [&renderer](QPainter& painter, const QRectF& where) { renderer.render(&painter, where); });
}

// One of the report's logos, so that the About window and the report show the same pictures.
QPixmap logo_picture(const std::shared_ptr<const Picture>& logo, QSize size) {
    QImage image;
    if (logo) image.loadFromData(logo->bytes.data(), static_cast<int>(logo->bytes.size()));
    return fitted(size, image.size(),
                  [&image](QPainter& painter, const QRectF& where) { painter.drawImage(where, image); });
}

QLabel* picture_label(QWidget* parent, const char* name, QRect where) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(577, 480);
    move(220, 120);  // over the main window; it has no remembered position

    banner_ = picture_label(this, "Banner", QRect(0, 0, 577, 73));
    banner_top_ = picture_label(this, "BannerTop", QRect(1, 1, 575, 70));
    banner_top_->setCursor(Qt::PointingHandCursor);
    banner_top_->installEventFilter(this);
    logo1_ = picture_label(this, "Image2", QRect(8, 80, 212, 65));
    logo2_ = picture_label(this, "Image3", QRect(224, 88, 352, 49));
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
    version_->setGeometry(290, 150, 279, 24);
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version_->setText(QStringLiteral("Version %1, licence %2")
                          .arg(QString::fromStdString(context_.workstation.core->version_text),
                               QStringLiteral("GPL-2.0-or-later")));

    news_ = new QTextBrowser(this);
    news_->setObjectName(QStringLiteral("NewsView"));
    news_->setGeometry(0, 179, 577, 301);
    news_->setOpenLinks(false);
    news_->setOpenExternalLinks(false);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(kAutoCloseMs);
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, &AboutWindow::timer1_timer);

    network_ = new QNetworkAccessManager(this);

    // Creating this window opens a gate: the device timer may show it once.
    workstation::about_window_created(context_.workstation);
}

void AboutWindow::show_automatically() {
    show();
    if (context_.workstation.report->about_keep_open == 1) {
        timer1_.stop();
    } else {
        timer1_.start();
    }
}

void AboutWindow::open_from_menu() {
    workstation::keep_about_open(context_.workstation);
    timer1_.stop();
    show();
    raise();
    activateWindow();
}

void AboutWindow::timer1_timer() {
    timer1_.stop();
    if (context_.workstation.report->about_keep_open == 0) hide();
}

void AboutWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) form_show();
}

void AboutWindow::form_show() {
    workstation::Workstation& ws = context_.workstation;
    setWindowTitle(shown_text(ws.texts->txt_about));
    const std::filesystem::path& data = ws.core->data_folder;
    banner_->setPixmap(banner_picture(data, "about_banner.svg", banner_->size()));
    banner_top_->setPixmap(banner_picture(data, "about_banner_top.svg", banner_top_->size()));
    const ReportLogos logos = find_report_logos(data);
    logo1_->setPixmap(logo_picture(logos.left, logo1_->size()));
    logo2_->setPixmap(logo_picture(logos.right, logo2_->size()));
    banner_->show();
    banner_top_->show();
    logo1_->show();
    logo2_->show();

    // Evaluated at each showing only: plugging a spirometer in while the window is open changes nothing.
    const device::DeviceLinkState& link = ws.device->link;
    if (about_notice_needed(ws.settings->last_spirometer, link.device_present == 1, link.device_name_text)) {
        notice_->setText(
            QString::fromLatin1(kPlugInNotice.data(), static_cast<qsizetype>(kPlugInNotice.size())));
        notice_->show();
        workstation::keep_about_open(ws);
    } else {
        notice_->hide();
    }
}

void AboutWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh_news();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == banner_top_ && event->type() == QEvent::MouseButtonPress) refresh_news();
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::refresh_news() {
    if (news_reply_ != nullptr) return;
    const core::ServiceConfigRead read = core::read_service_config(context_.workstation.core->data_folder);
    const std::string& address = read.config.news_page;
    if (address.empty()) return;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "file")) {
        news_->setPlainText(QStringLiteral("The news page address is not a web or file address."));
        return;
    }
    ++news_fetches_;
    QNetworkRequest request(url);
    request.setTransferTimeout(kNewsTimeoutMs);
    news_reply_ = network_->get(request);
    connect(news_reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kNewsByteLimit && news_reply_ != nullptr) news_reply_->abort();
    });
    connect(news_reply_, &QNetworkReply::finished, this, &AboutWindow::news_finished);
}

void AboutWindow::news_finished() {
    QNetworkReply* reply = news_reply_;
    news_reply_ = nullptr;
    if (reply == nullptr) return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        news_->setPlainText(QStringLiteral("The news page could not be loaded: ") + reply->errorString());
        return;
    }
    const QString page = QString::fromUtf8(reply->read(kNewsByteLimit));
    // Shown as text: no script, link or picture of the page is acted on.
    news_->setPlainText(Qt::mightBeRichText(page) ? QTextDocumentFragment::fromHtml(page).toPlainText()
                                                  : page);
}

}  // namespace spiro::report
