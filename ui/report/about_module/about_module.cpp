// The About window's module (ui/report/about_module.h): the banners' SVG drawing and the news page's fetch.
// It is built as libspiro_about.so and shows only its entry.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "ui/report/about_module.h"
#include "ui/report/fitted_picture.h"

namespace spiro::report {

namespace {

// The news page is text for people: anything longer than this is not a news page and is not read on.
constexpr qint64 kNewsByteLimit = 1024 * 1024;
constexpr int kNewsTimeoutMs = 20000;

class NetworkNewsFetch final : public NewsFetch {
  public:
    ~NetworkNewsFetch() override {
        // The window that asked goes with this fetch: nothing is told of a reply that ends later.
        if (reply_ != nullptr) {
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
        }
    }

    bool start(const QUrl& url, std::function<void(const QString&)> done) override {
        if (reply_ != nullptr) return false;
        QNetworkRequest request(url);
        request.setTransferTimeout(kNewsTimeoutMs);
        reply_ = network_.get(request);
        QObject::connect(reply_, &QNetworkReply::downloadProgress, &network_,
                         [this](qint64 received, qint64) {
                             if (received > kNewsByteLimit && reply_ != nullptr) reply_->abort();
                         });
        QObject::connect(reply_, &QNetworkReply::finished, &network_,
                         [this, done = std::move(done)] { finished(done); });
        return true;
    }

    bool running() const override { return reply_ != nullptr; }

  private:
    void finished(const std::function<void(const QString&)>& done) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        if (reply == nullptr) return;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(QStringLiteral("The news page could not be loaded: ") + reply->errorString());
            return;
        }
        const QString page = QString::fromUtf8(reply->read(kNewsByteLimit));
        done(Qt::mightBeRichText(page) ? QTextDocumentFragment::fromHtml(page).toPlainText() : page);
    }

    QNetworkAccessManager network_;
    QNetworkReply* reply_ = nullptr;
};

class AboutModuleParts final : public AboutModule {
  public:
    QPixmap svg_picture(const QString& file, QSize size) const override {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) return fitted_picture(size, {}, [](QPainter&, const QRectF&) {});
        return fitted_picture(size, renderer.defaultSize(),
                              [&renderer](QPainter& painter, const QRectF& where) {
                                  renderer.render(&painter, where);
                              });
    }

    std::unique_ptr<NewsFetch> make_news_fetch() const override {
        return std::make_unique<NetworkNewsFetch>();
    }
};

}  // namespace

}  // namespace spiro::report

extern "C" __attribute__((visibility("default"))) const spiro::report::AboutModule* spiro_about_module_v1() {
    static const spiro::report::AboutModuleParts parts;
    return &parts;
}
