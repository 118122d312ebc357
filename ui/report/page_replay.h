#pragma once
// Replays a recorded report page onto any QPainter (the preview on screen, a printer page, a QImage for a
// JPEG page), mapping the page bounds onto a target rectangle of the painter's device.
#include <QPolygonF>
#include <QRectF>
#include <cstddef>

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

}  // namespace spiro::report
