#pragma once
// Form32: the flow lookup table and its editor. The expiratory table acquisition reads in table mode is
// filled from the working set or the loaded consultation's coefficients, drawn with the mouse (button down,
// or a move with the left button held), or searched at random against the session's syringe strokes; the
// check box puts it in use. The table logic is in calibration/flow_lookup_table.h.
//
// Created once at start-up, shown and hidden, kept until the program ends; it stays on top. The random
// search runs in chunks from a timer, so the window stays usable, and "Stop" ends it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "calibration/flow_lookup_table.h"
#include "ui/calibration/reanalysis.h"
#include "ui/core/window_context.h"
#include "ui/platform/surface.h"
#include "ui/platform/surface_view.h"

namespace spiro::calibration {

class LookupTableWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPictureWidth = 600;
    static constexpr int kPictureHeight = 400;
    // Iterations per timer tick: each one sums the table over every sample of ten strokes (about 5 ms for
    // 200 on ten 1.5-second strokes, bench/calibration_curves_bench.cpp).
    static constexpr std::int64_t kSearchChunk = 200;

    explicit LookupTableWindow(core::WindowContext& context);

    void set_reanalysis_hooks(ReanalysisHooks hooks) { reanalysis_ = std::move(hooks); }
    const ReanalysisHooks& reanalysis_hooks() const { return reanalysis_; }
    // The random search's draws; the default is seeded from the clock. Tests give a fixed seed.
    void set_search_random(FlowTableSearch::Random random) { search_ = FlowTableSearch(std::move(random)); }

    // Clears the picture and draws the reference curve (green) and the table (blue).
    void draw_tables();
    // One tick of the random search (the timer's handler).
    void search_tick();

    const FlowTableSearch& search() const { return search_; }
    QTimer& search_timer() { return timer_; }
    const platform::Surface& picture() const { return picture_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window stops the search: its Stop button is gone with it.
    void hideEvent(QHideEvent* event) override;

  private:
    QPushButton* button(const char* name, const QString& caption, int x, int y, int w,
                        void (LookupTableWindow::*slot)());
    void read_settings_clicked();
    void read_session_clicked();
    void use_table_clicked();
    void update_clicked();
    void search_clicked();
    void stop_clicked();
    void show_search();
    void mouse_at(int x, int y);

    core::WindowContext& context_;
    ReanalysisHooks reanalysis_;
    FlowTableSearch search_;
    QTimer timer_;
    platform::Surface picture_;
    platform::SurfaceView* table_view_ = nullptr;
    QCheckBox* check_box1_ = nullptr;
    std::array<QLabel*, 15> labels_{};  // Label1 .. Label14 (index 0 unused)
};

}  // namespace spiro::calibration
