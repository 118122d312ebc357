#pragma once
// The report's page files: every page of a document as an enhanced metafile (our own writer) and as a JPEG
// picture of 2480 x 3508 pixels (A4 at 300 dots per inch, quality 80), written whole (atomically) into the
// reports folder under the names of workstation/report_page_names.h. A write error ends the export at that
// page with a message naming the file; files already written stay.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/jpeg_encoder.h"
#include "report/display_list.h"
#include "workstation/report_page_names.h"

class QImage;

namespace spiro::report {

inline constexpr int kJpegPageWidth = 2480;
inline constexpr int kJpegPageHeight = 3508;
inline constexpr int kJpegPageQuality = 80;
// A4 (210 x 297 mm) at this resolution is 2480 x 3508 pixels; the file says so, so that it prints as A4.
inline constexpr int kJpegPageDotsPerInch = 300;
// Device pixels a curve's drawn line may stray from its recorded points on a JPEG page (see ReplayOptions).
inline constexpr double kJpegLineTolerance = 0.1;
// The JPEG page is drawn in bands of this many rows (see page_jpeg), each with this many more above and
// below it.
inline constexpr int kJpegBandRows = 256;
inline constexpr int kJpegBandMargin = 8;

// A page replayed onto a white 2480 x 3508 picture (32 bits a pixel, which QPainter draws fastest).
QImage page_image(const Page& page);

// A page as its JPEG file holds it: the pixels of page_image, drawn band by band into a strip whose rows the
// encoder reads as they are.
platform::JpegBytes page_jpeg(const Page& page);

// Writes page `page` (1-based) of `document` as a JPEG file. A page number with no page (0 or beyond the
// last) writes nothing and is no error. Returns the error, naming the file, or nothing.
std::optional<std::string> save_preview_page_as_jpeg(const Document& document, int page,
                                                     const std::filesystem::path& file);

// Every page as a metafile (`page_emf_export`) or as a JPEG file (`page_jpeg_export`) under its name.
// Returns the first error, or nothing.
std::optional<std::string> page_emf_export(const Document& document, const workstation::PageNaming& naming);
std::optional<std::string> page_jpeg_export(const Document& document, const workstation::PageNaming& naming);

}  // namespace spiro::report
