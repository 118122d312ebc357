#include "ui/report/page_files.h"

#include <sys/mman.h>

#include <QImage>
#include <QPainter>
#include <bit>
#include <cstdint>

#include "core/atomic_file.h"
#include "platform/jpeg_encoder.h"
#include "report/emf_writer.h"
#include "report/page_model.h"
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

// The page picture's 35 MB, taken from the kernel in 4 KiB pages, cost more time in page faults than
// drawing the page. It is mapped by itself and asked for in 2 MiB pages (transparent huge pages on
// request), and unmapped when the last copy of the picture goes. Where the kernel has no huge pages it
// hands out small ones, as for any other mapping.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct PageMapping {
    void* start = nullptr;
    std::size_t length = 0;
};

void unmap_page_picture(void* info) {
    auto* mapping = static_cast<PageMapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

QImage blank_page_picture() {
    constexpr int kBytesPerLine = kJpegPageWidth * 4;
    constexpr std::size_t kBytes = std::size_t{kBytesPerLine} * kJpegPageHeight;
    constexpr std::size_t kLength = (kBytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* start = ::mmap(nullptr, kLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return QImage(kJpegPageWidth, kJpegPageHeight, QImage::Format_RGB32);
    // Huge pages need a 2 MiB boundary: the picture starts at the first one inside the mapping.
    const std::uintptr_t first =
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage;
    auto* bits = reinterpret_cast<uchar*>(first);
    ::madvise(bits, kLength - kHugePage, MADV_HUGEPAGE);  // advice only: small pages do as well
    return QImage(bits, kJpegPageWidth, kJpegPageHeight, kBytesPerLine, QImage::Format_RGB32,
                  unmap_page_picture, new PageMapping{start, kLength});
}

}  // namespace

QImage page_image(const Page& page) {
    QImage image = blank_page_picture();
    image.fill(Qt::white);
    QPainter painter(&image);
    ReplayOptions options;
    options.antialiasing = false;  // 300 dots per inch
    options.line_tolerance = kJpegLineTolerance;
    replay_page(page, kA4PageBounds, painter, QRectF(0, 0, kJpegPageWidth, kJpegPageHeight), options);
    painter.end();
    return image;
}

platform::JpegBytes page_jpeg(const Page& page) {
    const QImage image = page_image(page);
    return platform::encode_jpeg_rows(
        image.width(), image.height(), [&](int y) { return image.constScanLine(y); },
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
