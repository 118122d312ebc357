#pragma once
// Replays a recorded report page onto any QPainter (the preview on screen, a printer page, a QImage for a
// JPEG page), mapping the page bounds onto a target rectangle of the painter's device.
#include <QPolygonF>
#include <QRectF>
#include <cstddef>
#include <vector>

#include "report/display_list.h"

class QPainter;

namespace spiro::report {

struct ReplayOptions {
    bool grayscale = false;  // every colour drawn as its grey level
    // Smooth edges of lines and shapes. A page drawn at print resolution (a 300 dpi JPEG page) looks the same
    // without and draws faster; texts are always smoothed.
    bool antialiasing = true;
    // How far, in device pixels, a point of a curve may lie from the line drawn in its place. Curves carry
    // thousands of points, most of them a fraction of a pixel apart and nearly in line; a point that
    // changes the line by less than a tenth of a pixel changes the picture by at most a pixel at the line's
    // edge here and there, yet stroking it costs as much as any other. 0 draws every point.
    double line_tolerance = 0;
    // Device rows the drawing is wanted in, top included, bottom not (a band of a page drawn band by band):
    // an operation whose extent lies wholly above or below them is skipped, and of a run of joined lines
    // only the lines that reach into them are drawn. Empty (the default): every row.
    double rows_top = 0;
    double rows_bottom = 0;
};

// Points of a line that simplify_polyline takes together: the line's points 0..63, 63..126, ... (each
// window's last point the next one's first) keep their ends.
inline constexpr std::size_t kSimplifyWindow = 64;

// Drops the inner points of `line` that lie within `tolerance` of the line drawn through the points kept
// (Douglas-Peucker, window by window); the first and last points always stay.
void simplify_polyline(QPolygonF& line, double tolerance);

// Draws `page`, whose bounds in report units are `page_bounds`, into `target` (device coordinates). Texts
// are placed with the top of their cell at the recorded point; fonts are sized by their em, so a text is as
// large on every device. The painter's state is restored afterwards.
void replay_page(const Page& page, const Rect& page_bounds, QPainter& painter, const QRectF& target,
                 const ReplayOptions& options = {});

// A page made ready for replay onto one target: its runs of joined lines gathered and simplified, and how far
// up and down each operation reaches, so that a page drawn band by band does that work once.
struct PreparedPage {
    struct Item {
        std::size_t op = 0;  // the operation, or the first line of a run
        QPolygonF run;       // a run's points as drawn; empty for any other operation
        double top = 0;      // report units, pens included
        double bottom = 0;
    };
    std::vector<Item> items;
};

// `page` prepared for replay_prepared onto `target` with `options` (their line tolerance).
PreparedPage prepare_page(const Page& page, const Rect& page_bounds, const QRectF& target,
                          const ReplayOptions& options);

// As replay_page, from `prepared` (prepare_page of `page` with the same bounds, target size and options).
// A target moved by whole rows draws the same pixels moved by those rows, with one exception: a line
// thinner than a pixel that the device's edge cuts at a slant may step a pixel aside here and there (Qt
// steps such a line from where it is cut).
void replay_prepared(const Page& page, const PreparedPage& prepared, const Rect& page_bounds,
                     QPainter& painter, const QRectF& target, const ReplayOptions& options = {});

}  // namespace spiro::report
