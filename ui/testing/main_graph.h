#pragma once
// The main window's graphs: the off-screen surfaces, the window-unit system stretched onto the paint box
// `paintbox1`, the grid and axes, the clearing routines, the curve drawers and the live traces of a running
// test (the acquisition's live-feedback sink). Everything is drawn into the surfaces; the paint box only
// copies `main_surface` (blit_main_graph), and a drawer asks it to show the rectangle it changed.
//
// A running test feeds the graph per sample: the traces are drawn at once, while the times block, the status
// line and the composite window are shown once per display frame from the latest sample (the times block at
// most every kTimesPeriod, and always before anything else is drawn, so the picture is the same as if it had
// been drawn per sample).
// The frame comes at the end of an acquisition tick (tick_ended) once a frame's time has passed, so a running
// test wakes the program no more often than its acquisition tick; the paint box takes its frames from the
// same pacer.
//
// Colours follow the scheme `colour_inverted` at the moment something is drawn; the clean background keeps
// the scheme of the first resize. Areas of the picture that belong to other windows or panels (the mode
// header, the instruction line, the composite window, the read-outs) are drawn or shown through hooks that
// the program fills. The flow monitor and the candle window keep pictures of their own.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/live_feedback.h"
#include "platform/messages.h"
#include "testing/best_tests.h"
#include "testing/grades.h"
#include "testing/graph_geometry.h"
#include "testing/graph_mouse.h"
#include "testing/manoeuvre_panel.h"
#include "ui/platform/frame_pacer.h"
#include "ui/testing/composite_grid.h"
#include "ui/testing/times_labels.h"
#include "ui/platform/surface.h"
#include "ui/platform/surface_view.h"

namespace spiro::workstation {
struct Workstation;
struct MainGraphView;
}  // namespace spiro::workstation

namespace spiro::testing {

struct MainGraphHooks {
    // The work-mode header over the left graph.
    std::function<void()> show_mode;
    // The instruction line of a running test.
    std::function<void(bool first_draw)> show_info;
    // `volume_time_surface` changed: the composite window shows it again.
    std::function<void()> composite_changed;
    // Only this area of `volume_time_surface` changed (pixels, right and bottom edges inclusive), at a
    // display frame of the running test: the composite window shows that area now.
    std::function<void(const QRect& area)> composite_area_changed;
    // The composite window's caption (Windows-1252).
    std::function<void(const std::string&)> composite_caption;
    // The volume-time value lists (GraphState) were filled again.
    std::function<void()> value_lists_changed;
    // The status text or the progress bar of the status line changed.
    std::function<void()> status_changed;
};

class MainGraph : public device::LiveFeedbackSink {
  public:
    explicit MainGraph(workstation::Workstation& ws);
    ~MainGraph() override;
    MainGraph(const MainGraph&) = delete;
    MainGraph& operator=(const MainGraph&) = delete;

    MainGraphHooks& hooks() { return hooks_; }
    // The paint box that shows `main_surface`; none draws only off-screen.
    void set_paint_box(platform::SurfaceView* paint_box);

    // The paint box was resized to width x height pixels: scales, surfaces and grid at the first resize.
    void resize_paint_box(int width, int height);
    const GraphScale& scale() const { return scale_; }

    // ---- Surfaces and background ----
    void create_graph_surfaces();
    void draw_main_grid();
    void free_fast_surfaces();
    // The whole graph back to the clean background, then the mode header.
    void clear_all();
    // The left graph (x 1..300) back to the background, then the mode header.
    void clear_left_graph();
    // The right graph (x 301..599) back to the background; the separators and the test panel stay.
    void clear_right_graph();
    // Shows the whole of main_surface on the paint box.
    void blit_main_graph();

    // ---- Curves ----
    // What Start does for the live traces: the pen colour `curve_colour` for both graphs, the flow-volume
    // pen at (150, 243), and the volume-time trace beginning at the next sample.
    void start_live_pen(std::uint32_t colour);
    // One trial of the test being recorded over the live trace.
    void show_selected(int test, int curve, std::uint32_t colour);
    // One trial of a stored test: in a graph (side 1 right, 0 left) or (target 0) as its thumbnail.
    void draw_best_curve(int test, int curve, int side, int target, std::uint32_t colour);
    // Both best curves of a stored test as its thumbnail, in its Pre or Post colour.
    void draw_test_curves(int test);
    // The predicted expiratory outline in the left graph. What it drew over is kept, so that the outline can
    // be taken away again.
    void draw_predicted_graph(double pef, double fvc, double fef25, double fef50, double fef75);
    // Takes the last predicted outline away: each pixel the outline changed and nothing has drawn over
    // since gets back what was under it; everything drawn later stays. Nothing once the left graph was
    // cleared.
    void remove_predicted_graph();
    // The test's volume-time curve with a box around the trial on the composite surface, and its value lists.
    void draw_test_volume_time(int test, int curve, std::uint32_t colour);
    void clear_vol_time();
    // The repeatability panel and grade line of `grades` over the right graph's top, shown on the paint box.
    void show_grade(const SessionGrades& grades);

    // ---- Test panel ----
    // Draws the arrow picture of a curve slot (1..20) when `shown`, else restores its background.
    void show_graph_slot(int slot, bool shown);
    // Every slot's arrow from the store's curve_shown flags.
    void update_showed_graphs();
    // Erases all 20 marker areas, then draws the yellow markers and the blue ones inside them.
    void refresh_best_markers(const BestTestMarkers& markers);
    void erase_best_markers();
    void mark_best_test(int slot);         // yellow, 12 x 13 pixels: a best-ranked test
    void mark_chosen_best_test(int slot);  // blue, 8 x 9 pixels: a test chosen as best
    // The summary of the test just recorded at the top of the left graph: FVC and FEV1, the advice line and
    // the differences to the nearest stored test of the same phase (green below 0.2 L, red otherwise); for
    // an SVC test its vital capacity, for an MVV test the MVV that End computed.
    void display_pre_best(int test);
    // The values table of the best tests at the top of the left graph and their curves in the left graph.
    void show_best_tests(const BestTests& tests);

    // The time label of test n (its time text, blanks trimmed) in its panel row.
    void show_test_label(int test, const std::string& text);
    // The curves of every shown slot in the right graph, in their tests' Pre or Post colour.
    void draw_shown_curves();
    // The composite surface drawn again: the test awaiting Accept or Reject (its MVV, values and times
    // computed first), otherwise the best pre and best post tests; then the window's caption.
    void redraw_composite();
    // A consultation was read: the graph from its clean background, each test's label and thumbnail, the
    // values table and curves of the best tests, the markers and the repeatability panel.
    void show_recalled_tests();

    // ---- Mouse and read-outs ----
    // The flow and volume read-out under the pointer; `show` false leaves only the two labels.
    void show_cursor(bool show, double flow, double volume);
    // The pointer moved over the paint box: the read-out is written; the shape and hint are returned for the
    // window to apply.
    PointerReadout mouse_move(int x, int y);
    // The pointer left the graph (over the window or the bottom panel): the read-out values disappear.
    void pointer_left();
    // A mouse button went down on the paint box: nothing while a test is recorded; else the panel click,
    // then repeatability and grades, and the composite window while it is shown.
    void mouse_down(int x, int y, platform::Messages& messages);
    // The drawing a click on the graph asks for (what mouse_down hands to the workstation's action).
    workstation::MainGraphView click_view();
    // The expiration, inspiration and total times of the running test; `show` false clears the block.
    void show_test_data(bool show);
    // The raw-signal gauge at the left edge: the smoothed level and the raw sample (0..1023), with the
    // baseline, the lowest and highest levels since Start.
    void show_amp(int level, int raw);
    // Start's preparation of the read-out font and colour; two strips of main_surface are shown again.
    void show_graphic_info(bool show);

    // The predicted-graph button (FVC tests only): turns the predicted overlay on (the outline drawn) or
    // off (the outline taken away again).
    void predicted_graph_click(platform::Messages& messages);

    // ---- Live feedback of the acquisition ----
    void progress_phase(device::ProgressPhase phase) override;
    void progress(std::int32_t position) override;
    void status_prompt(device::StatusPrompt prompt, std::int32_t number) override;
    void flow_formula(device::FlowFormula formula) override;
    void show_test_data() override;
    void show_info(bool first_draw) override;
    void plot(const device::LivePoint& point) override;
    void raw_signal(const device::RawSignal& signal) override;
    // The acquisition tick ended: the frame is shown now once a frame's time has passed since the last.
    void tick_ended() override;

    // ---- Surfaces, for the windows that show them and for tests ----
    // Drawers from outside first get what waits for the frame drawn, so they draw over the same picture.
    platform::Surface& main_surface() {
        settle_live();
        return main_surface_;
    }
    platform::Surface& main_background() { return main_background_; }
    platform::Surface& arrow_pre() { return arrow_pre_; }
    platform::Surface& arrow_post() { return arrow_post_; }
    // The composite's pictures: made, with the grid as the main graph's grid last asked for it, when the
    // composite is first drawn on or asked for (the composite window shows it), not at start-up.
    platform::Surface& volume_time_surface() { return composite(); }
    platform::Surface& volume_time_background() {
        composite();
        return volume_time_background_;
    }
    // Whether the composite's pictures exist (asking does not make them).
    bool composite_made() const { return volume_time_surface_.has_size(); }

    // Draws the times block and shows the status line and the composite now when they wait for the display
    // frame.
    void settle_live();
    // Everything that waits for the display frame is drawn and shown now (End's picture complete at once).
    void show_now();
    // The display frame of a running test: what the samples changed is shown this often on average (the
    // pacer counts a late frame from when it was due): about 28 frames a second, the live curve moving
    // smoothly (25 at least) for less than half the paints and writes to the display of 60; every
    // sample's segment is drawn, a frame shows all drawn since the last. With the 10 ms acquisition tick
    // the frames come 30 or 40 ms apart.
    static constexpr std::chrono::milliseconds kFrame{36};
    // The times block's numbers change with every sample (0.01 s at 335 Hz is three samples); while a test
    // runs they are written at most this often, 5 times a second, so that they can be read. Every other
    // drawing writes the latest first, and End shows the final times.
    static constexpr std::chrono::milliseconds kTimesPeriod{200};
    // The pacer of the graph's frames (tests move its clock).
    platform::FramePacer& frame_pacer() { return frame_; }

  private:
    static constexpr int kArrowWidth = 20, kArrowHeight = 10;  // a slot's arrow picture
    // Draws a best-test marker beside a slot's curve (the yellow and blue markers above).
    void mark_slot(int slot, int from, int to, int half, std::uint32_t colour);
    // The counts the times block shows.
    struct LiveTimes {
        std::int32_t exp_samples = 0, insp_samples = 0, all_samples = 0, sample_rate = 0;
    };
    bool light() const;
    void draw_test_data(bool show, const LiveTimes& times);
    // Copies the times block's background with the labels of `look` to `block` of the main surface.
    void stamp_times_labels(const QRect& block, const TimesLabels::Look& look);
    // Writes the times block of the latest sample, if one waits.
    void settle_times();
    // Shows the status line and the composite window, if they wait.
    void settle_status_and_composite();
    void defer_to_frame();
    // The display frame: what waits is drawn, then the paint box shows every area changed since the last.
    void show_frame();
    void paint(platform::Surface& surface, const PenPath& path);
    void show_main_area(int x1, int y1, int x2, int y2);
    void show_path_area(const PenPath& path);
    void set_graph_font(platform::Surface& surface);
    void draw_arrow(platform::Surface& arrow, std::uint32_t colour, std::uint32_t background);
    void composite_changed();
    // The composite surface, made first when its grid is due; from the first call on, the composite is made
    // again at once whenever the grid is drawn again.
    platform::Surface& composite();
    void show_grade_of_session();
    // Writes `text` at window units (x, y), pixels converted with the scale.
    void write_at(double x, double y, const std::string& text);

    workstation::Workstation& ws_;
    MainGraphHooks hooks_;
    QPointer<platform::SurfaceView> paint_box_;
    GraphScale scale_;
    platform::Surface main_surface_, main_background_, arrow_pre_, arrow_post_, volume_time_surface_,
        volume_time_background_;
    // The composite's grid waits to be drawn with this look; the composite was drawn on or shown.
    std::optional<CompositeGridLook> composite_due_;
    bool composite_used_ = false;
    bool vt_trace_begun_ = false;            // the live volume-time trace has its first point
    std::uint32_t live_segment_colour_ = 0;  // the pen of this sample's flow-volume segment
    // The area of main_surface under the last predicted outline, before and after it was drawn.
    struct OutlineUndo {
        QRect area;
        QImage before, after;
    };
    std::optional<OutlineUndo> predicted_undo_;
    // The volume-time drawing's picture and a thinned path, kept so that each drawing reuses their storage.
    VolumeTimePicture vt_picture_;
    PenPath thinned_;
    TimesLabels times_labels_;
    std::optional<LiveTimes> pending_times_;  // the times block waits for the frame
    platform::FramePacer::Clock::time_point times_drawn_{};  // when the times block was last written
    bool pending_status_ = false;             // the status line waits for the frame
    bool pending_composite_ = false;          // the whole composite waits for the frame
    QRect pending_composite_area_;            // the live trace's area of the composite waits for it
    platform::FramePacer frame_{[this] { show_frame(); }, kFrame};
};

}  // namespace spiro::testing
