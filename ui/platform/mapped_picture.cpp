#include "ui/platform/mapped_picture.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace spiro::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct PictureMapping {
    void* start = nullptr;
    std::size_t length = 0;
};

void unmap_picture(void* info) {
    auto* mapping = static_cast<PictureMapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

// A huge page is asked for where the picture fills at least a quarter of it: a touched huge page is
// resident whole, so a small picture in one would hold up to 2 MiB for a few kilobytes.
constexpr std::size_t kLeastUse = kHugePage / 4;

std::size_t huge_pages_for(std::size_t bytes) {
    return bytes / kHugePage + (bytes % kHugePage >= kLeastUse ? 1 : 0);
}

}  // namespace

QImage mapped_picture(int width, int height) {
    const int bytes_per_line = width * 4;
    const std::size_t bytes = std::size_t(bytes_per_line) * static_cast<std::size_t>(height);
    const std::size_t huge_pages = huge_pages_for(bytes);
    if (huge_pages == 0) return QImage(width, height, QImage::Format_RGB32);
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* start = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return QImage(width, height, QImage::Format_RGB32);
    // Huge pages need a 2 MiB boundary: the picture starts at the first one inside the mapping.
    const std::uintptr_t first =
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage;
    auto* bits = reinterpret_cast<uchar*>(first);
    ::madvise(bits, huge_pages * kHugePage, MADV_HUGEPAGE);  // advice only: small pages do as well
    return QImage(bits, width, height, bytes_per_line, QImage::Format_RGB32, unmap_picture,
                  new PictureMapping{start, length});
}

}  // namespace spiro::platform
