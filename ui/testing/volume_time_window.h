#pragma once
// Form12: the volume-time composite and MVV spirogram, a stay-on-top window. It shows the composite surface
// `volume_time_surface` of the main graph (PaintBox1, 800 x 520), the volume and flow lines of the test drawn
// last (ListBox1, ListBox2; the raw samples go to a hidden third list), buttons that copy a list to the
// clipboard, and a button that writes the test-data file. Created once at start-up, shown and hidden, kept
// until the program ends; closing or hiding it clears `vt_window_shown`.
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QWidget>

#include "ui/core/window_context.h"
#include "ui/platform/surface_view.h"

namespace spiro::testing {

class MainGraph;

class VolumeTimeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit VolumeTimeWindow(core::WindowContext& context);

    // Shows `graph`'s composite surface and follows its redraws and value lists.
    void connect_graph(MainGraph& graph);
    // Fills the lists from the value lists of the last volume-time drawing.
    void show_value_lists();

    // The volume-time button of the toolbar: shows the window with the test waiting for a decision (its
    // values recomputed), or else the best pre and post tests; a second press hides it.
    void toolbar_button();

    // The buttons' handlers: copy ListBox1, ListBox2 or the hidden third list (every item) to the clipboard;
    // write testdata.txt.
    void copy_list_to_clipboard(int list);
    void export_test_data();

    platform::SurfaceView& paint_box() { return *paint_box_; }
    QStringListModel& list_model(int list) { return *models_[list - 1]; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    core::WindowContext& context_;
    MainGraph* graph_ = nullptr;
    platform::SurfaceView* paint_box_ = nullptr;
    QListView* lists_[3] = {};
    QStringListModel* models_[3] = {};
};

}  // namespace spiro::testing
