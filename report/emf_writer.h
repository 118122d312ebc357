#pragma once
// An enhanced-metafile writer of our own: turns a page's display list into the bytes of an EMF file with
// vector records (pens, brushes, fonts, move/line, rectangles, ellipses, rounded rectangles, texts) and the
// page's pictures as device-independent bitmaps (JPEG and PNG pictures embedded as they are). One device unit
// is one report unit (a hundredth of a millimetre), so every record carries the display list's coordinates
// unchanged, and the header's frame is the page bounds.
#include <cstdint>
#include <vector>

#include "report/display_list.h"

namespace spiro::report {

// EMF record types the writer uses.
namespace emr {
inline constexpr std::uint32_t kHeader = 1;
inline constexpr std::uint32_t kEof = 14;
inline constexpr std::uint32_t kSetMapMode = 17;
inline constexpr std::uint32_t kSetBkMode = 18;
inline constexpr std::uint32_t kSetTextAlign = 22;
inline constexpr std::uint32_t kSetTextColor = 24;
inline constexpr std::uint32_t kSetBkColor = 25;
inline constexpr std::uint32_t kMoveToEx = 27;
inline constexpr std::uint32_t kSelectObject = 37;
inline constexpr std::uint32_t kCreatePen = 38;
inline constexpr std::uint32_t kCreateBrushIndirect = 39;
inline constexpr std::uint32_t kDeleteObject = 40;
inline constexpr std::uint32_t kEllipse = 42;
inline constexpr std::uint32_t kRectangle = 43;
inline constexpr std::uint32_t kRoundRect = 44;
inline constexpr std::uint32_t kLineTo = 54;
inline constexpr std::uint32_t kStretchDiBits = 81;
inline constexpr std::uint32_t kExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t kExtTextOutW = 84;
}  // namespace emr

// The EMF file of `page`, whose bounds in report units are `page_bounds`. Texts are converted from
// Windows-1252 to UTF-16; a picture whose format the writer cannot embed (not JPEG, PNG or BMP) is left out.
std::vector<std::uint8_t> page_to_emf(const Page& page, const Rect& page_bounds);

}  // namespace spiro::report
