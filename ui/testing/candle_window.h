#pragma once
// Form4: the candle incentive, "Try To Blow Out All The Candles". Created once at start-up, shown and hidden,
// kept until the program ends. Its paint box `PaintBox1` shows the back buffer (`candle_back_dib`), into
// which the 40 ms animation `Timer3` copies each candle's frame from the candle picture strip
// (`candle_dib`); the close button `JvCaptionButton1` is the only way to close it.
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <filesystem>

#include "ui/core/window_context.h"

namespace spiro::testing {

class CandleWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CandleWindow(core::WindowContext& context);

    // Loads the candle picture from a `loc_file` ("candles.loc"); false, and nothing loaded, when the file is
    // missing or does not hold a picture. Once loaded it is kept.
    bool load_candles(const std::filesystem::path& loc_file);
    bool candles_loaded() const { return !strip_.isNull(); }

    // `Timer3`: started by Start, stopped when the test loop ends and at closing.
    QTimer& animation_timer() { return timer_; }
    // One tick of the animation: moves the flames and paints the candles' frames.
    void animate();

    const QImage& back_buffer() const { return back_; }

  private:
    void paint_candles();

    core::WindowContext& context_;
    QWidget* paint_box_;
    QToolButton* close_button_;
    QTimer timer_;
    QImage strip_;  // candle_dib
    QImage back_;   // candle_back_dib
};

}  // namespace spiro::testing
