/*
 * Computes where a picture lands inside its box under a PictureFit, scaling each axis by the ratio
 * of box size to picture size.
 */
#include "report/display_list.h"

#include <algorithm>
#include <cmath>

namespace spiro::report {

Rect fit_picture(const Rect& box, std::int32_t width, std::int32_t height, const PictureFit& fit) {
    const double box_width = box.right - box.left;
    const double box_height = box.bottom - box.top;
    if (width <= 0 || height <= 0 || box_width <= 0 || box_height <= 0) {
        return {box.left, box.top, box.left, box.top};
    }
    double scale_x = box_width / width;
    double scale_y = box_height / height;
    // Box 1000 × 500 and picture 400 × 400: proportional takes min(2.5, 1.25) = 1.25, shrink_only
    // caps it at 1.0, and centring puts the 400 × 400 result 300 right and 50 down.
    if (fit.proportional) scale_x = scale_y = std::min(scale_x, scale_y);
    if (fit.shrink_only) {
        scale_x = std::min(scale_x, 1.0);
        scale_y = std::min(scale_y, 1.0);
    }
    const auto drawn_width = static_cast<std::int32_t>(std::lround(width * scale_x));
    const auto drawn_height = static_cast<std::int32_t>(std::lround(height * scale_y));
    std::int32_t left = box.left;
    std::int32_t top = box.top;
    if (fit.centred) {
        left += (box.right - box.left - drawn_width) / 2;
        top += (box.bottom - box.top - drawn_height) / 2;
    }
    return {left, top, left + drawn_width, top + drawn_height};
}

}  // namespace spiro::report
