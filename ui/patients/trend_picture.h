#pragma once
// The picture of the Trends page ("Parameter vs Date"), 697 x 362 pixels: a date grid over the columns of
// the trend table and one line graph per checked parameter, drawn without antialiasing so that every line
// and marker has exactly its colour.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <string>
#include <vector>

#include "core/trend_record.h"

namespace spiro::patients {

class TrendPicture {
  public:
    TrendPicture();

    // The font of the labels: the report font at `points` (drawn at 96 dots per inch).
    void set_font(const std::string& family, int points);

    // The caption over the unit figures of the value scale.
    void set_units_caption(const std::string& caption) { units_caption_ = caption; }

    // `clear_trend_image`: white, and when there are at least two columns the gray grid line of every
    // column, the value baseline, the value scale in units and the dates under the columns; no graph flagged
    // as shown.
    void clear(core::trend& table);
    // One graph (0..15 in the order of the graph table): nothing for fewer than two columns; otherwise its
    // flag, the value labels (each clear of the labels written before it), the line and a marker per column
    // (yellow for the selected one), and the percent scale for the FEV1/FVC graph.
    void draw_graph(core::trend& table, int graph);
    // `draw_trends`: clear, then every checked graph in table order (later graphs paint over earlier ones).
    void draw(core::trend& table, const std::array<bool, core::kTrendGraphs>& checked);

    const QImage& image() const { return image_; }

  private:
    QFont label_font() const;
    bool covers_a_label(const QRect& box) const;
    void draw_unit_scale(QPainter& painter) const;
    void draw_percent_scale(QPainter& painter, double scale) const;

    QImage image_;
    std::vector<QRect> value_labels_;  // where the value labels since the last clear stand
    std::string font_family_ = "Calibri";
    int font_points_ = 7;
    std::string units_caption_ = "Units";
};

}  // namespace spiro::patients
