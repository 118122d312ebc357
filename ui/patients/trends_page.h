#pragma once
// The Trends page of the patient window: the trend picture ("Parameter vs Date", `GroupBox8`), the sixteen
// check boxes that choose the graphs and serve as their legend (`GroupBox7`, `CheckBox1` ... `CheckBox16`),
// Clear (`SpeedButton10`), Print (`SpeedButton21`) and Close (`SpeedButton25`). The patient window connects
// Print and Close; the page switch tells the page when the table was collected.
#include <QWidget>
#include <array>

#include "core/trend_record.h"
#include "ui/core/window_context.h"
#include "ui/patients/trend_picture.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace spiro::patients {

class TrendsPage : public QWidget {
    Q_OBJECT
  public:
    TrendsPage(core::WindowContext& context, QWidget* parent);

    // `draw_trends`: the picture from the table and the checked boxes.
    void draw_trends();
    // Clear: the bare grid, every box unchecked and no graph flagged as shown.
    void clear_graphs();
    // The picture with every flag cleared (`clear_trend_image`), as after a new collection.
    void clear_image();

    // Captions and hints from the text table (the window's show).
    void set_texts();

    const TrendPicture& picture() const { return picture_; }
    QToolButton* print_button() const { return print_; }
    QToolButton* close_button() const { return close_; }

  private:
    core::trend& table();
    void show_picture();

    core::WindowContext& context_;
    TrendPicture picture_;
    QLabel* view_ = nullptr;
    QGroupBox *picture_group_ = nullptr, *legend_ = nullptr;
    std::array<QCheckBox*, core::kTrendGraphs> boxes_{};
    QToolButton *clear_ = nullptr, *print_ = nullptr, *close_ = nullptr;
};

}  // namespace spiro::patients
