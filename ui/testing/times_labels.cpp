#include "ui/testing/times_labels.h"

#include <cstring>

namespace spiro::testing {

bool TimesLabels::holds(const platform::Surface& background, const QRect& area, const Look& look) const {
    if (look_ != look || area_ != area) return false;
    const QImage& now = background.image();
    if (!now.rect().contains(area) || now.depth() != 32 || now.format() != background_.format()) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * 4;
    for (int row = 0; row < area.height(); ++row) {
        const uchar* was = background_.constScanLine(row);
        const uchar* is = now.constScanLine(area.y() + row) + static_cast<std::ptrdiff_t>(area.x()) * 4;
        if (std::memcmp(was, is, row_bytes) != 0) return false;
    }
    return true;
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
