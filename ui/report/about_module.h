#pragma once
// What the About window's module gives the window: its banners drawn from SVG files and the fetch of the
// news page, the only parts of the program that need Qt Svg and Qt Network. The module
// (libspiro_about.so, built from ui/report/about_module/) is opened the first time the About window is
// shown (ui/report/about_module_loader.h), so that the program loads neither library before its main
// window shows. Both sides are built together from this header; the entry's name carries the version of
// this interface, so a module of another version is not found rather than called wrongly.
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace spiro::report {

// The fetch of the news page, one at a time.
class NewsFetch {
  public:
    virtual ~NewsFetch() = default;
    // Starts fetching `url` (its scheme already checked) unless a fetch runs; `done` is called once, from the
    // event loop, with the text to show: the page as plain text (no script, link or picture of it is acted
    // on), or a sentence saying why it could not be loaded. Returns whether a fetch was started.
    virtual bool start(const QUrl& url, std::function<void(const QString&)> done) = 0;
    virtual bool running() const = 0;
};

class AboutModule {
  public:
    // The SVG file drawn into a picture of `size`, fitted (fitted_picture.h); transparent when the file is
    // unreadable.
    virtual QPixmap svg_picture(const QString& file, QSize size) const = 0;
    virtual std::unique_ptr<NewsFetch> make_news_fetch() const = 0;

  protected:
    ~AboutModule() = default;
};

// The module's one exported function: `extern "C" const AboutModule* spiro_about_module_v1()`.
inline constexpr char kAboutModuleEntry[] = "spiro_about_module_v1";
using AboutModuleEntry = const AboutModule* (*)();
inline constexpr char kAboutModuleFileName[] = "libspiro_about.so";

}  // namespace spiro::report
