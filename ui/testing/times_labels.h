#pragma once
// The times block's labels (expiration, inspiration and total time) over the block's background, drawn once
// and stamped at each write of the block while their look and the background under the block stay the same.
// A running test writes the block five times a second; laying the three labels out and drawing them cost
// more than the changing numbers beside them.
#include <QImage>
#include <QRect>
#include <array>
#include <optional>
#include <string>

#include "testing/graph_geometry.h"
#include "ui/platform/surface.h"

namespace spiro::testing {

class TimesLabels {
  public:
    // What the labels look like: their texts, the expiration label's colour (it follows the expiration
    // time), the other two's colour, the font's name and the graph's scale (the font's size and the rows).
    struct Look {
        std::array<std::string, 3> texts;
        platform::Rgb expiration_colour = 0, colour = 0;
        std::string font;
        GraphScale scale;
        bool operator==(const Look&) const = default;
    };

    // Whether the picture holds `look` over the pixels that `background` has under `area` now.
    bool holds(const platform::Surface& background, const QRect& area, const Look& look) const;
    // A fresh picture of what `background` has under `area` (its texts' log empty), to write the labels of
    // `look` on; from now on the picture is taken to hold `look`.
    platform::Surface& start(const platform::Surface& background, const QRect& area, const Look& look);
    const platform::Surface& picture() const { return picture_; }

  private:
    std::optional<Look> look_;
    QRect area_;
    QImage background_;  // what the background had under the block when the picture was drawn
    platform::Surface picture_;
};

}  // namespace spiro::testing
