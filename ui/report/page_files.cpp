#include "ui/report/page_files.h"

#include <QImage>
#include <QPainter>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/atomic_file.h"
#include "platform/jpeg_encoder.h"
#include "report/emf_writer.h"
#include "report/page_model.h"
#include "ui/platform/mapped_picture.h"
#include "ui/report/page_replay.h"
#include "platform/cp1252.h"

namespace spiro::report {

namespace {

// A 32-bit QImage row holds blue, green, red and an unused byte on the little-endian machines this runs on.
static_assert(std::endian::native == std::endian::little);

std::optional<std::string> write_page_file(const patients::BuiltPath& name,
                                           const std::vector<std::uint8_t>& bytes) {
    if (!name.ok()) return name.error;
    return core::write_file_atomically(name.path, bytes);
}

QImage mapped_page_wide_picture(int height) { return platform::mapped_picture(kJpegPageWidth, height); }

ReplayOptions jpeg_replay_options() {
    ReplayOptions options;
    options.antialiasing = false;  // 300 dots per inch
    options.line_tolerance = kJpegLineTolerance;
    return options;
}

// White in a 32-bit picture is every byte 0xFF.
void fill_white(QImage& image) {
    std::memset(image.bits(), 0xFF, static_cast<std::size_t>(image.sizeInBytes()));
}

// The JPEG page drawn band by band into one strip that the encoder reads as it goes: each band of
// kJpegBandRows rows is drawn with kJpegBandMargin more rows above and below it, and only the operations
// (and the parts of curves) that reach into the strip are replayed. The page never takes its 35 MB from
// the kernel (a third of its drawing time went to clearing, filling and giving back that memory), and the
// strip is still in the processor's cache when the encoder reads it. The band's rows are drawn as on the
// whole page: the page is only moved up by whole rows, and the margins keep the strip's edges, where lines
// are cut, away from the rows handed on. Only a line thinner than a pixel (a pen under 8.5 report units)
// slanted across a band's edge could step a pixel aside (see replay_prepared); the report draws its slanted
// lines, the curves, with wider pens.
class BandedPage {
  public:
    explicit BandedPage(const Page& page)
        : page_(page),
          prepared_(prepare_page(page, kA4PageBounds, QRectF(0, 0, kJpegPageWidth, kJpegPageHeight),
                                 jpeg_replay_options())),
          strip_(mapped_page_wide_picture(kJpegBandRows + 2 * kJpegBandMargin)) {}

    const std::uint8_t* row(int y) {
        if (y < band_top_ || y >= band_top_ + kJpegBandRows) draw_band(y / kJpegBandRows * kJpegBandRows);
        return strip_.constScanLine(y - band_top_ + kJpegBandMargin);
    }

  private:
    void draw_band(int top) {
        band_top_ = top;
        fill_white(strip_);
        QPainter painter(&strip_);
        ReplayOptions options = jpeg_replay_options();
        options.rows_top = 0;
        options.rows_bottom = strip_.height();
        const double shift = static_cast<double>(kJpegBandMargin - top);
        replay_prepared(page_, prepared_, kA4PageBounds, painter,
                        QRectF(0, shift, kJpegPageWidth, kJpegPageHeight), options);
    }

    const Page& page_;
    const PreparedPage prepared_;
    QImage strip_;
    int band_top_ = -kJpegBandRows;
};

}  // namespace

QImage page_image(const Page& page) {
    QImage image = mapped_page_wide_picture(kJpegPageHeight);
    fill_white(image);
    QPainter painter(&image);
    replay_page(page, kA4PageBounds, painter, QRectF(0, 0, kJpegPageWidth, kJpegPageHeight),
                jpeg_replay_options());
    painter.end();
    return image;
}

platform::JpegBytes page_jpeg(const Page& page) {
    BandedPage banded(page);
    return platform::encode_jpeg_rows(
        kJpegPageWidth, kJpegPageHeight, [&](int y) { return banded.row(y); },
        {kJpegPageQuality, platform::PixelLayout::bgrx, /*optimise_huffman=*/true, kJpegPageDotsPerInch});
}

std::optional<std::string> save_preview_page_as_jpeg(const Document& document, int page,
                                                     const std::filesystem::path& file) {
    if (page < 1 || static_cast<std::size_t>(page) > document.pages.size()) return std::nullopt;
    const platform::JpegBytes jpeg = page_jpeg(document.pages[static_cast<std::size_t>(page - 1)]);
    if (!jpeg.ok()) return "Cannot write " + platform::path_text(file) + ": " + jpeg.error;
    return core::write_file_atomically(file, jpeg.bytes);
}

std::optional<std::string> page_emf_export(const Document& document, const workstation::PageNaming& naming) {
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const auto name = workstation::emf_page_path(naming, static_cast<int>(p + 1));
        if (auto error = write_page_file(name, page_to_emf(document.pages[p], kA4PageBounds))) return error;
    }
    return std::nullopt;
}

std::optional<std::string> page_jpeg_export(const Document& document, const workstation::PageNaming& naming) {
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const auto name = workstation::jpeg_page_path(naming, static_cast<int>(p + 1));
        if (!name.ok()) return name.error;
        if (auto error = save_preview_page_as_jpeg(document, static_cast<int>(p + 1), name.path))
            return error;
    }
    return std::nullopt;
}

}  // namespace spiro::report
