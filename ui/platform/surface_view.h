#pragma once
// A widget that shows a surface: its paint event copies the surface's picture (blit only, nothing is drawn
// from data), and it reports its resizes. Drawers change the surface and then ask for the changed rectangle
// to be shown again (show_area); the changed areas are gathered and shown once per display frame, so a
// running test that changes the picture per sample repaints at most at the frame rate. The frames come from
// the view's own pacer, or from the pacer of whoever draws the surface (the main graph paces its paint box by
// the acquisition tick).
#include <QRegion>
#include <QWidget>
#include <functional>

#include "ui/platform/frame_pacer.h"
#include "ui/platform/surface.h"

namespace spiro::platform {

class SurfaceView : public QWidget {
    Q_OBJECT
  public:
    explicit SurfaceView(QWidget* parent = nullptr);

    // The surface shown; none shows the background only.
    void set_surface(const Surface* surface);
    const Surface* surface() const { return surface_; }
    void on_resize(std::function<void(int width, int height)> handler) { resized_ = std::move(handler); }
    // Runs once, at the first paint (the picture is on screen).
    void on_first_paint(std::function<void()> handler) { first_paint_ = std::move(handler); }
    // Runs after every paint, and after a frame that handed changed pixels to the screen (a timing probe
    // takes the moment the picture was handed to the screen).
    void on_painted(std::function<void()> handler) { painted_handler_ = std::move(handler); }
    // Pointer moves (with or without a button held) and button presses, in pixels of the widget.
    void on_mouse_move(std::function<void(int x, int y)> handler);
    void on_mouse_press(std::function<void(int x, int y)> handler) { pressed_ = std::move(handler); }
    // The rectangle x1..x2-1, y1..y2-1 of the surface changed; it is shown with the next display frame.
    void show_area(int x1, int y1, int x2, int y2);
    // The areas changed since the last frame are handed to the paint now.
    void show_changed_areas();
    // Changed areas wait for the next frame.
    bool has_changed_areas() const { return !changed_.isEmpty() || !growing_.isEmpty(); }
    // The frames come from `pacer`, whose frame must call show_changed_areas; none: the view's own pacer.
    // The pacer must outlive the view or be taken away first.
    void set_frame_pacer(FramePacer* pacer) { pacer_ = pacer != nullptr ? pacer : &own_pacer_; }
    // On: a frame copies the changed areas straight into the window's backing store and hands them to the
    // screen, without a paint event, where that shows the same as a paint would (the widget painted once,
    // the areas on screen, inside the picture, under no other widget, in a raster window whose picture has
    // the surface's format); anywhere else the frame repaints. A running test shows a frame about 28 times a
    // second, and Qt's paint of a widget walks far more code than the copy of a few small rectangles. An area
    // whose pixels the window holds already is not handed to the screen again: a trace standing still (the
    // flow at rest after a manoeuvre) redraws its last pixels at every frame, and each hand-over is a write
    // to the display server.
    void set_frames_straight(bool on) { frames_straight_ = on; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // Copies the surface's pixels of `region` to the widget (black beyond the picture).
    void paint_region(const QRegion& region);
    // All changed areas in one region: the growing rectangle joins the others.
    QRegion take_changed();
    // How a frame went straight to the window: not at all (only a paint shows it right), with nothing new
    // for the screen, or with changed pixels handed to it.
    enum class Straight { not_possible, nothing_new, shown };
    // Shows `changed` as a paint would, straight through the window's backing store.
    Straight show_straight(const QRegion& changed);
    // No child, no sibling above this widget or above one of its parents overlaps `area` (in this widget's
    // pixels), and every parent shows it whole.
    bool uncovered(const QRect& area) const;

    const Surface* surface_ = nullptr;
    std::function<void(int, int)> resized_;
    std::function<void()> first_paint_;
    std::function<void()> painted_handler_;
    std::function<void(int, int)> moved_;
    std::function<void(int, int)> pressed_;
    bool painted_ = false;
    bool frames_straight_ = false;
    QRegion changed_;  // shown with the next frame
    // The last changed rectangle, grown while the next ones touch it (a trace's segments, each beginning
    // where the last one ended): a frame's trace is one rectangle, shown with one copy, and a sample costs
    // two comparisons instead of a region's merge. A rectangle that does not touch it starts a new one.
    QRect growing_;
    FramePacer own_pacer_{[this] { show_changed_areas(); }};
    FramePacer* pacer_ = &own_pacer_;
};

}  // namespace spiro::platform
