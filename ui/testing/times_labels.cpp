/*
 * Keeps one cached picture of the times block's labels. start copies the background under the area
 * into that picture and records the look and area, and holds tells later writes whether the
 * picture can be stamped again unchanged.
 */
#include "ui/testing/times_labels.h"

#include "ui/platform/pixel_rows.h"

namespace spiro::testing {

bool TimesLabels::holds(const platform::Surface& background, const QRect& area, const Look& look) const {
    // Before the first start, look_ is empty and compares unequal to every look, so nothing is
    // held yet.
    if (look_ != look || area_ != area) return false;
    const QImage& now = background.image();
    if (!now.rect().contains(area) || now.depth() != 32 || now.format() != background_.format()) return false;
    return platform::holds_already(now, area, background_, QPoint(0, 0));
}

platform::Surface& TimesLabels::start(const platform::Surface& background, const QRect& area,
                                      const Look& look) {
    look_ = look;
    area_ = area;
    background_ = background.image().copy(area);
    picture_.set_size(area.width(), area.height());
    picture_.copy_rect(0, 0, area.width(), area.height(), background, area.x(), area.y());
    picture_.log_texts(true);
    picture_.drawn_texts().clear();
    return picture_;
}

}  // namespace spiro::testing
