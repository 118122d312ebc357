/*
 * Turns the pages of a composed Document into files. page_image replays one page onto a white,
 * full-size RGB32 image, and save_preview_page_as_jpeg encodes that image as JPEG. The two export
 * loops name each page from a PageNaming and write EMF or JPEG files atomically. Errors come back
 * as message strings, std::nullopt means success, and an export stops at its first error, leaving
 * the later pages unwritten.
 */
#include "report/ui/page_files.h"

#include <QImage>
#include <QPainter>
#include <bit>

#include "core/atomic_file.h"
#include "report/emf_writer.h"
#include "report/jpeg_codec.h"
#include "report/page_model.h"
#include "report/ui/page_replay.h"

namespace spiro::report {

namespace {

// A 32-bit QImage row holds blue, green, red and an unused byte on the little-endian machines this runs on.
static_assert(std::endian::native == std::endian::little);

std::optional<std::string> write_page_file(const patients::BuiltPath& name,
                                           const std::vector<std::uint8_t>& bytes) {
    // A page name that cannot be built is returned as the error, and nothing is written.
    if (!name.ok()) return name.error;
    return core::write_file_atomically(name.path, bytes);
}

}  // namespace

QImage page_image(const Page& page) {
    // The replay paints only what the page records, so the image is filled white first to give the
    // page its background.
    QImage image(kJpegPageWidth, kJpegPageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReplayOptions options;
    options.antialiasing = false;  // 300 dots per inch
    replay_page(page, kA4PageBounds, painter, QRectF(0, 0, kJpegPageWidth, kJpegPageHeight), options);
    painter.end();
    return image;
}

std::optional<std::string> save_preview_page_as_jpeg(const Document& document, int page,
                                                     const std::filesystem::path& file) {
    // The page number is 1-based. A number outside the document returns std::nullopt, which
    // callers read as success although no file is written.
    if (page < 1 || static_cast<std::size_t>(page) > document.pages.size()) return std::nullopt;
    const QImage image = page_image(document.pages[static_cast<std::size_t>(page - 1)]);
    // Scan lines go to the encoder as BGRX rows, the byte order the static_assert above ties to
    // this machine.
    const JpegEncoded jpeg = encode_jpeg_rgb(
        image.width(), image.height(), [&](int y) { return image.constScanLine(y); }, kJpegPageQuality,
        PixelLayout::bgrx);
    if (!jpeg.ok()) return "Cannot write " + file.string() + ": " + jpeg.error;
    return core::write_file_atomically(file, jpeg.bytes);
}

std::optional<std::string> page_emf_export(const Document& document, const workstation::PageNaming& naming) {
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const auto name = workstation::emf_page_path(naming, static_cast<int>(p + 1));
        // Pages are numbered from 1 in their file names.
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
