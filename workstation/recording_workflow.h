#pragma once
// The test workflow of the main window's toolbar: Start and its test loop, End and its analysis, Accept and
// Reject with the ranking of the stored tests, the manoeuvre type, Pre/Post, Clear, the keys and the small
// clicks of the bottom panel. It runs over the Workstation, the messages and the time service; the
// spirometer, the windows and the graphs are reached through the two small interfaces below, so that the
// main window, the tests and the service tool run the same code.
//
// Start does not return until the test has ended: it waits through the time service, whose waits keep
// handling timers, device reports and button presses (End among them) while the patient blows.
#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "platform/time_service.h"
#include "testing/best_tests.h"
#include "testing/grades.h"
#include "testing/manoeuvre_panel.h"

namespace spiro::workstation {

struct Workstation;

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kColourAqua = 0x00FFFF;
inline constexpr std::uint32_t kColourBlue = 0x0000FF;
inline constexpr std::uint32_t kColourFuchsia = 0xFF00FF;
inline constexpr std::uint32_t kColourLime = 0x00FF00;
inline constexpr std::uint32_t kColourBlack = 0x000000;
inline constexpr std::uint32_t kColourSilver = 0xC0C0C0;
inline constexpr std::uint32_t kColourGrey = 0x808080;

// The colour of a test's curves and texts: pre tests aqua (blue in the light scheme), post tests fuchsia.
std::uint32_t test_colour(std::uint8_t post, std::uint8_t colour_inverted);
// The colour of the header and instruction line: lime, black in the light scheme.
std::uint32_t header_colour(std::uint8_t colour_inverted);

// How often at least the test loop looks whether the test has finished while it handles events.
inline constexpr platform::Milliseconds kTestLoopWait{10};
// The waits around the start-streaming command.
inline constexpr platform::Milliseconds kStartCommandGap{20};
inline constexpr platform::Milliseconds kStartSettle{50};
// Syringe strokes of a calibration run.
inline constexpr std::int32_t kFullCalibrationStrokes = 10;
inline constexpr std::int32_t kQuickCalibrationStrokes = 3;
// The message of a quick calibration with its three strokes done (a fixed English text).
inline constexpr const char* kThreeStrokesPerformed = "Three calibration strokes have already been performed";
// The posture window's caption when the 3D display is on.
inline constexpr const char* kPostureCaption3d = "Revez 3D";

// What Start asks of the spirometer besides the Workstation's state. Every call is the implementer's own:
// none has a default, so a program that leaves one out does not build.
class WorkflowDevice {
  public:
    virtual ~WorkflowDevice() = default;
    // Discards the input reports the bound spirometer has received but not handed on.
    virtual void flush_input_queue() = 0;
    // The start-streaming command (`do_spiro`).
    virtual void start_streaming() = 0;
    // The hidden Read button held down and clicked: the spirometer's reports go to the ring.
    virtual void bind_spirometer() = 0;
    // The hidden climate button held down and clicked.
    virtual void bind_climate() = 0;
};

// The windows and drawings the workflow asks for. None has a default, so a program that leaves a call out
// does not build; a screen that shows nothing (a command-line tool, a test) derives from NoScreen.
class TestScreen {
  public:
    virtual ~TestScreen() = default;

    // ---- Windows ----
    virtual void show_posture(bool /*caption_3d*/) = 0;  // Form36, captioned "Revez 3D" when asked
    virtual void hide_posture() = 0;
    virtual void set_posture_timer(bool /*on*/) = 0;  // JvTimer6
    virtual void prepare_candles() = 0;
    virtual void show_candles() = 0;  // Form4
    virtual bool candles_visible() = 0;
    virtual void close_candles() = 0;
    virtual void set_candle_timer(bool /*on*/) = 0;  // Timer3
    virtual void show_volume_time_window() = 0;      // Form12, its paint box redrawn
    // Hides the values, interpretation, quality-criteria text, report, settings and patient windows.
    virtual void hide_windows_for_test() = 0;
    virtual void show_about() = 0;
    virtual void show_patient_window() = 0;   // the Patient button
    virtual void show_settings_window() = 0;  // the Toolbox button
    virtual void close_main_window() = 0;

    // ---- Main graph and the volume-time composite ----
    virtual void clear_left_graph() = 0;
    virtual void clear_vol_time() = 0;
    virtual void clear_all() = 0;  // the empty main graph
    virtual void show_graphic_info(bool /*draw*/) = 0;
    virtual void show_mode(const std::string& /*header*/, std::uint32_t /*colour*/) = 0;
    virtual void show_info(const std::string& /*line*/, std::uint32_t /*colour*/) = 0;
    // The live pen of both graphs, moved to the flow-volume origin.
    virtual void start_live_pen(std::uint32_t /*colour*/) = 0;
    virtual void show_selected(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) = 0;
    virtual void draw_test_volume_time(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) = 0;
    virtual void display_pre_best(int /*test*/) = 0;
    virtual void draw_test_curves(int /*test*/) = 0;
    virtual void draw_best_curve(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) = 0;
    virtual void update_showed_graphs() = 0;
    // The time label of a test in its panel row.
    virtual void show_test_label(int /*test*/, const std::string& /*text*/) = 0;
    // All 20 marker areas erased, then the yellow (rank-1) and blue (chosen) markers drawn.
    // The values table and curves of the best tests (the caller clears the left graph first).
    virtual void show_best_tests(const testing::BestTests& /*tests*/) = 0;
    virtual void refresh_best_markers(const testing::BestTestMarkers& /*markers*/) = 0;
    virtual void show_grade(const testing::SessionGrades&) = 0;
    // What was drawn is shown now, without waiting for the next display frame (End's picture).
    virtual void show_drawing_now() = 0;

    // The toolbar, status line or progress bar changed; the window shows them again.
    virtual void toolbar_changed() = 0;
};

// A screen that shows nothing: every call does nothing and no window is visible.
class NoScreen : public TestScreen {
  public:
    void show_posture(bool /*caption_3d*/) override {}
    void hide_posture() override {}
    void set_posture_timer(bool /*on*/) override {}
    void prepare_candles() override {}
    void show_candles() override {}
    bool candles_visible() override { return false; }
    void close_candles() override {}
    void set_candle_timer(bool /*on*/) override {}
    void show_volume_time_window() override {}
    void hide_windows_for_test() override {}
    void show_about() override {}
    void show_patient_window() override {}
    void show_settings_window() override {}
    void close_main_window() override {}
    void clear_left_graph() override {}
    void clear_vol_time() override {}
    void clear_all() override {}
    void show_graphic_info(bool /*draw*/) override {}
    void show_mode(const std::string& /*header*/, std::uint32_t /*colour*/) override {}
    void show_info(const std::string& /*line*/, std::uint32_t /*colour*/) override {}
    void start_live_pen(std::uint32_t /*colour*/) override {}
    void show_selected(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) override {}
    void draw_test_volume_time(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) override {}
    void display_pre_best(int /*test*/) override {}
    void draw_test_curves(int /*test*/) override {}
    void draw_best_curve(int /*test*/, int /*curve*/, std::uint32_t /*colour*/) override {}
    void update_showed_graphs() override {}
    void show_test_label(int /*test*/, const std::string& /*text*/) override {}
    void show_best_tests(const testing::BestTests& /*tests*/) override {}
    void refresh_best_markers(const testing::BestTestMarkers& /*markers*/) override {}
    void show_grade(const testing::SessionGrades&) override {}
    void show_drawing_now() override {}
    void toolbar_changed() override {}
};

class TestWorkflow {
  public:
    // All references must outlive the workflow.
    TestWorkflow(workstation::Workstation& ws, platform::Messages& messages, platform::TimeService& time,
                 WorkflowDevice& device, TestScreen& screen);

    // Start (`SpeedButton3Click`). Returns once the test has ended, or at once when it refuses. It does not
    // look at its own button, but records only in the modes that record (core::records_tests): in a recall
    // and while a quick run is stored it does nothing.
    void start();
    // End Test (`SpeedButton1Click`, the key S, the MVV end of the acquisition tick).
    void end_test();
    // Accept (`SpeedButton4Click`, the key A) and Reject (`SpeedButton5Click`, the key R).
    void accept();
    void reject();
    // The manoeuvre-type button (`SpeedButton10Click`).
    void change_test_type();
    // The Pre/Post button (`SpeedButton7Click`).
    void pre_post();
    // Clear (`SpeedButton20Click`), with its question.
    void clear();
    // The confirmed Clear without question, for the calibration starts (`Reset_graphs`).
    void reset_graphs();
    // The main window's keys: P, S, A and R in either case press Start, End, Accept and Reject; as a click,
    // a key does nothing while its button is grey.
    void key_press(char key);
    // A click on the progress bar (`JvSpecialProgress1Click`) and on the panel around it (`Panel1Click`).
    void progress_click();
    void panel_click();
    // The About menu item (`About1Click`): the About window opened to stay.
    void about_click();
    // The Patient and Settings menu items press their toolbar buttons.
    void patient_data_click() { screen_.show_patient_window(); }
    void settings_click() { screen_.show_settings_window(); }

    // End's analysis and drawing of test `test` without the toolbar (the acquisition tick's sample limit).
    void analyse_at_sample_limit(int test);

    // The manoeuvre caption, the work-mode header and the Save hint, and the instruction line. The header
    // sets the manoeuvre caption as well: the button always names the test type the header names, also
    // after a recall or a new consultation changed it.
    void show_tmode();
    void show_mode();
    void show_info(bool draw);

  private:
    void start_test();
    bool start_refused_before_reset();
    void copy_session_values();
    // In the calibration modes: the settings' pressure, room temperature and humidity into the session.
    void copy_run_room();
    void copy_session_coefficients();
    void stamp_test();
    void send_start_command();
    void run_test_loop();
    void analyse_and_draw(int test);
    void rank_and_grade();
    void show_grade();
    void draw_best_on_volume_time();
    void show_newest_test();
    void enable_after_decision();
    void set_status(const std::string& text);
    void set_progress(int percent);
    void set_test_type_caption();

    workstation::Workstation& ws_;
    platform::Messages& messages_;
    platform::TimeService& time_;
    WorkflowDevice& device_;
    TestScreen& screen_;
};

}  // namespace spiro::workstation
