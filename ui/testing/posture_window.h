#pragma once
// Form36: the 3D posture view of the radio spirometer, "Revez 3D". Created once at start-up, shown and
// hidden, kept until the program ends. The view `GLSceneViewer1` draws, on a sky-blue background, the
// spirometer model (`GLCylinder2`) turned by pitch and roll, the ring around it (`GLTorus1`) in blue or red,
// and the head-up text (`GLHUDText1`). A double-click stores the present orientation as the device's up.
#include <QTimer>
#include <QWidget>
#include <functional>

#include "testing/posture.h"
#include "ui/core/window_context.h"

namespace spiro::testing {

// The scene, drawn with QPainter.
class PostureView3d : public QWidget {
    Q_OBJECT
  public:
    explicit PostureView3d(QWidget* parent = nullptr);
    void show_posture(const PostureView& view);
    const PostureView& posture() const { return view_; }

  signals:
    void double_clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    PostureView view_;
};

class PostureWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PostureWindow(core::WindowContext& context);

    // `JvTimer6`, 50 ms: each tick shows the averaged tilts.
    QTimer& posture_timer() { return timer_; }
    void posture_tick();
    // What the double-click runs (storing the up orientation); the caption then says it was stored.
    void on_store_up(std::function<void()> store) { store_up_ = std::move(store); }
    bool has_store_up() const { return static_cast<bool>(store_up_); }
    void store_up();

    PostureView3d& view() { return *view_; }

  private:
    core::WindowContext& context_;
    PostureView3d* view_;
    QTimer timer_;
    std::function<void()> store_up_;
};

}  // namespace spiro::testing
