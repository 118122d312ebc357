// The toolbar of the running program: its buttons under their objectNames, showing the toolbar state, and
// the presses, keys, hints and clicks reaching the workflow.
#include "app/workflow_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "started_shell.h"
#include "testing/graph_geometry.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/surface.h"
#include "workstation/recording_workflow.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// A left click at `at` (the widget's own coordinates): press, then release.
void click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class WorkflowWiringTest : public StartedShellTest {
  protected:
    QToolButton* button(const char* name) {
        return shell->main_window().toolbar_panel().button(QString::fromLatin1(name));
    }

    // From now on, the work mode at each drawing of the mode header goes into `headers`.
    void record_mode_headers() {
        std::function<void()>& show_mode = shell->main_window().main_graph().hooks().show_mode;
        show_mode = [this, drawn = show_mode] {
            headers.push_back(ws.core->store.work_mode);
            if (drawn) drawn();
        };
    }

    // A few ticks of the sequencer (its 200 ms ticks, for half a second): no Start (which, without a
    // spirometer, would say so).
    void expect_no_stroke_started() {
        const std::size_t shown = messages.shown().size();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(messages.shown().size(), shown);
        EXPECT_EQ(ws.testing->start_pressed, false);
    }

    std::vector<core::WorkMode> headers;
};

TEST_F(WorkflowWiringTest, ToolbarShowsTheStateUnderItsButtonNames) {
    const char* names[] = {
        "SpeedButton2",  "SpeedButton11", "SpeedButton10", "SpeedButton20", "SpeedButton7", "SpeedButton3",
        "SpeedButton1",  "SpeedButton4",  "SpeedButton5",  "SpeedButton14", "SpeedButton9", "SpeedButton6",
        "SpeedButton13", "SpeedButton8",  "SpeedButton12", "SpeedButton22", "SpeedButton19"};
    for (const char* name : names) ASSERT_NE(button(name), nullptr) << name;
    // At start-up without a spirometer the test buttons are off; the window buttons are on.
    for (const char* name : {"SpeedButton10", "SpeedButton20", "SpeedButton7", "SpeedButton3", "SpeedButton1",
                             "SpeedButton4", "SpeedButton5", "SpeedButton14"}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(button("SpeedButton11")->isEnabled());
    EXPECT_EQ(button("SpeedButton10")->text(), "FVC");

    ws.testing->toolbar.accept_enabled = 1;
    ws.testing->toolbar.test_type_caption = "MVV ";
    shell->workflow()->show_toolbar();
    EXPECT_TRUE(button("SpeedButton4")->isEnabled());
    EXPECT_EQ(button("SpeedButton10")->text(), "MVV");
}

TEST_F(WorkflowWiringTest, PressesKeysHintsAndClicksReachTheWorkflow) {
    // Start grey (at start-up, in recall; in testing after a Save): neither its press (as the stroke
    // sequencer or an assistive technology presses it) nor the key P does anything.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p");
    for (const core::WorkMode mode : {core::WorkMode::recall, core::WorkMode::testing}) {
        ws.core->store.work_mode = mode;
        shell->workflow()->press("SpeedButton3");
        QApplication::sendEvent(&shell->main_window(), &key);
        EXPECT_TRUE(messages.shown().empty()) << static_cast<int>(mode);
    }
    // Start without a spirometer in testing with its button enabled: by its button and by the key P.
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.testing->toolbar.start_enabled = 1;
    shell->workflow()->press("SpeedButton3");
    QApplication::sendEvent(&shell->main_window(), &key);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, "Please make sure spirometer is plugged in.");

    QStatusTipEvent tip("End Test (S)");
    QApplication::sendEvent(&shell->main_window(), &tip);
    EXPECT_EQ(ws.device->link.status_bar.static_text3, "End Test (S)");
    EXPECT_EQ(shell->main_window().status_bar_view().status_text3()->text(), "End Test (S)");

    device::StatusBarView& bar = shell->main_window().status_bar_view();
    click(bar.progress(), QPoint(5, 5));
    EXPECT_EQ(ws.testing->progress_click_count, 1);
    EXPECT_EQ(ws.device->acquisition.baseline.force_baseline, 1);
    ws.device->acquisition.baseline.skip_settle = 0;
    click(bar.progress_panel(), QPoint(1, 1));
    EXPECT_EQ(ws.device->acquisition.baseline.skip_settle, 1);
    EXPECT_EQ(ws.testing->progress_click_count, 1);  // the panel's click is not the bar's
}

// Save with no test recorded: its first step is on the status line while it warns that there is nothing to
// save.
TEST_F(WorkflowWiringTest, SaveWritesItsStepOnTheStatusLine) {
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.session->test_count = 0;
    QString status_during_warning;
    messages.on_show([&](const platform::ScriptedMessages::Shown&) {
        status_during_warning = shell->main_window().status_bar_view().status_text3()->text();
    });
    shell->workflow()->press(QStringLiteral("SpeedButton14"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(status_during_warning, "Saving to file...");
}

TEST_F(WorkflowWiringTest, CalibrationSaveSequencerAndTipsAreConnected) {
    // Save in a full calibration with nine strokes: the calibration save's warning, nothing else.
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.session->test_count = 9;
    shell->workflow()->press(QStringLiteral("SpeedButton14"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              "Unable to calibrate. Please complete 10 full maneuvres with the calibration syringe and then "
              "retry.");
    // The stroke sequencer runs for the whole run.
    EXPECT_TRUE(shell->workflow()->stroke_timer().isActive());
    EXPECT_EQ(shell->workflow()->stroke_timer().interval(), 200);
    // HELP on the settings window's Calibration page opens the tips window.
    QWidget* settings = shell->window("Form13");
    ASSERT_NE(settings, nullptr);
    settings->findChild<QToolButton*>(QStringLiteral("SpeedButton5"))->click();
    EXPECT_TRUE(shell->window("Form40")->isVisible());
    EXPECT_TRUE(shell->window("Form40")->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Pixels of the header's lime (antialiased edges included: green well above red and blue) in x1..x2-1,
// y1..y2-1 of the main graph's working picture.
int lime_pixels(const platform::Surface& surface, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const platform::Rgb c = surface.pixel(x, y);
            const int r = static_cast<int>(c >> 16) & 0xFF, g = static_cast<int>(c >> 8) & 0xFF,
                      b = static_cast<int>(c) & 0xFF;
            n += g > 120 && g > r + 60 && g > b + 60 ? 1 : 0;
        }
    }
    return n;
}

// The longest header and the syringe instruction are written whole, left of the flow figures that stand
// from x 285 (window units) before the left graph's axis: nothing of them from x 283 on.
TEST_F(WorkflowWiringTest, HeaderAndInstructionEndBeforeTheFlowFigures) {
    QApplication::processEvents();
    testing::MainGraph& graph = shell->main_window().main_graph();
    platform::Surface& surface = graph.main_surface();
    ASSERT_TRUE(surface.has_size());
    const testing::GraphScale s = graph.scale();
    ws.core->colour_inverted = 0;
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.testing->test_type_changed = 1;  // the header names the manoeuvre: "...(10 maneuvres): FVC "
    shell->workflow()->workflow().show_mode();
    shell->workflow()->workflow().show_info(true);  // "Connect 3L syringe to mouthpiece, push and pull ..."
    // The header strip (y 430..455) and the instruction strip (y 3..18).
    EXPECT_GT(lime_pixels(surface, s.px(20), s.py(430), s.px(150), s.py(455)), 50);
    EXPECT_GT(lime_pixels(surface, s.px(200), s.py(430), s.px(283), s.py(455)), 10);  // its end: "FVC"
    EXPECT_EQ(lime_pixels(surface, s.px(283), s.py(430), s.px(320), s.py(455)), 0);
    EXPECT_GT(lime_pixels(surface, s.px(10), s.py(3), s.px(150), s.py(18)), 50);
    EXPECT_GT(lime_pixels(surface, s.px(200), s.py(3), s.px(283), s.py(18)), 10);
    EXPECT_EQ(lime_pixels(surface, s.px(283), s.py(3), s.px(320), s.py(18)), 0);
}

// End at the sample limit shows its drawing at once: the main graph's changed areas are handed to the paint
// without waiting for the next display frame (the acquisition tick's), so the picture is painted within the
// frame End runs in. End makes no window: a window never opened (the composite, the values) is not built in
// the frame End draws in.
TEST_F(WorkflowWiringTest, EndShowsItsDrawingWithoutWaitingForTheFrame) {
    QApplication::processEvents();  // the graphs are sized at the first show
    core::ses& s = ws.session;
    s.sample_rate = 335;
    core::test_record& t = s.test(s.next_test);
    constexpr int kSamples = 6000;
    t.n_samples = kSamples;
    t.ensure_sample_index(kSamples - 1);
    double litres = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Quiet breathing, then from 8 s a forced blow of about 4 L decaying over three seconds.
        const double seconds = i / 335.0;
        const double flow = seconds >= 8 && seconds < 11 ? 6 * std::exp(-(seconds - 8) / 0.7)
                                                         : 0.5 * std::sin(2 * M_PI * 0.25 * seconds);
        litres += flow / 335;
        t.vol_flow[static_cast<std::size_t>(i)] = {litres * 30, -flow * 15};
    }
    ws.testing->test_running = 1;
    testing::MainGraph& graph = shell->main_window().main_graph();
    ASSERT_TRUE(graph.main_surface().has_size());  // End's summary is drawn and its area waits to be shown
    ASSERT_FALSE(shell->main_window().paint_box().has_changed_areas());

    const std::vector<std::string> made_before_end = shell->creation_log();

    shell->devices()->hooks().analyse_at_sample_limit(s.next_test);
    EXPECT_GT(t.curve_count, 0);
    EXPECT_EQ(shell->creation_log(), made_before_end);
    EXPECT_FALSE(graph.frame_pacer().waiting());
    EXPECT_FALSE(shell->main_window().paint_box().has_changed_areas());
    ws.testing->test_running = 0;
}

// A full calibration left unfinished (its last stroke's sequencer flags set) through the patient window:
// going on without the calibration ends its mode and redraws the header (recall: the strokes are still
// shown); New Patient then empties the store and the header says Testing; the sequencer presses nothing.
TEST_F(WorkflowWiringTest, LeavingACalibrationThroughThePatientWindowEndsItsMode) {
    record_mode_headers();
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.session->test_count = 4;
    ws.session->next_test = 5;
    ws.device->acquisition.live.auto_exp_done = ws.device->acquisition.live.auto_insp_done = 1;
    ws.testing->auto_test_ended = ws.testing->auto_test_accepted = true;

    auto* patients = shell->window<patients::PatientWindow>();
    ASSERT_NE(patients, nullptr);
    messages.answer_next(platform::Answer::Yes);  // "Calibration not complete, contine anyway?"
    patients->open_from_main();
    ASSERT_TRUE(patients->isVisible());
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), core::WorkMode::recall);
    EXPECT_EQ(ws.device->acquisition.live.auto_exp_done, 0);

    // New Patient on a run still in calibration mode (as a failed Save leaves it).
    ws.core->store.work_mode = core::WorkMode::full_calibration;
    ws.device->acquisition.live.auto_exp_done = ws.device->acquisition.live.auto_insp_done = 1;
    ws.testing->auto_test_ended = ws.testing->auto_test_accepted = true;
    headers.clear();
    patients->findChild<QToolButton*>(QStringLiteral("SpeedButton6"))->click();
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), core::WorkMode::testing);
    expect_no_stroke_started();
}

// A quick check out of range, saved through the toolbar: the status line says so, the run stays in its mode
// with its strokes and Clear enabled (Start and Save not). Opening the patient window on it then ends the
// run (recall, its strokes still shown), and the sequencer starts no stroke for the next patient.
TEST_F(WorkflowWiringTest, AFailedCheckStaysRepeatableUntilThePatientWindowEndsIt) {
    record_mode_headers();
    ws.core->store.work_mode = core::WorkMode::quick_calibration;
    for (int i = 1; i <= 3; ++i) {  // three strokes that read 2.5 L out and in
        core::test_record& t = ws.session->test(i);
        t.curve_count = 2;
        t.best_exp_curve = 1;
        t.best_ins_curve = 2;
        t.curve_at(1).fvc = t.curve_at(2).fivc = 2.5;
    }
    ws.session->test_count = 3;
    ws.session->next_test = 4;
    ws.testing->toolbar.save_enabled = ws.testing->toolbar.clear_enabled = 1;
    shell->workflow()->show_toolbar();

    messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
    shell->workflow()->press("SpeedButton14");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_EQ(ws.session->test_count, 3);
    EXPECT_EQ(shell->main_window().status_bar_view().status_text3()->text(),
              "Spirometer is not within 3% of 3litres.");
    EXPECT_TRUE(button("SpeedButton20")->isEnabled());   // Clear
    EXPECT_TRUE(button("SpeedButton1")->isEnabled());    // End, for the strokes of the repeated run
    EXPECT_FALSE(button("SpeedButton3")->isEnabled());   // Start, until Clear
    EXPECT_FALSE(button("SpeedButton14")->isEnabled());  // Save
    EXPECT_EQ(ws.device->acquisition.live.auto_exp_done, 0);

    auto* patients = shell->window<patients::PatientWindow>();
    ASSERT_NE(patients, nullptr);
    headers.clear();
    messages.answer_next(platform::Answer::Yes);  // "Calibration not complete, contine anyway?"
    patients->open_from_main();
    ASSERT_TRUE(patients->isVisible());
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), core::WorkMode::recall);
    expect_no_stroke_started();
}

// A quick check within range whose run file cannot be written (a plain file stands where the calibrations
// folder belongs), saved through the toolbar: the program never says "Calibration check has been saved.";
// it shows the write's error, the status line says the save is incomplete, and the run stays in its mode
// with its strokes and Clear enabled, to be repeated. The check's message was once shown before the write.
TEST_F(WorkflowWiringTest, AQuickCheckWhoseRunFileCannotBeWrittenIsNotCalledSaved) {
    const std::filesystem::path calibrations = home.path() / "calibrations";
    std::ofstream(calibrations) << "x";
    ws.settings->calibrations_folder = calibrations.string();
    ws.settings->recalculate = 100;
    ws.core->store.work_mode = core::WorkMode::quick_calibration;
    for (int i = 1; i <= 3; ++i) {  // three strokes that read 3.0 L out and in: within 3 % of 3 L
        core::test_record& t = ws.session->test(i);
        t.curve_count = 2;
        t.best_exp_curve = 1;
        t.best_ins_curve = 2;
        t.curve_at(1).fvc = t.curve_at(2).fivc = 3.0;
    }
    ws.session->test_count = 3;
    ws.session->next_test = 4;
    ws.testing->toolbar.save_enabled = ws.testing->toolbar.clear_enabled = 1;
    shell->workflow()->show_toolbar();

    messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
    shell->workflow()->press("SpeedButton14");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "Do you wish to analyze and save calibration?");
    EXPECT_EQ(messages.shown()[1].kind, platform::MessageKind::Error);
    EXPECT_NE(messages.shown()[1].text.find("calibrations"), std::string::npos) << messages.shown()[1].text;
    EXPECT_EQ(shell->main_window().status_bar_view().status_text3()->text(),
              "Calibration not completely saved: a file error");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_EQ(ws.session->test_count, 3);
    EXPECT_TRUE(button("SpeedButton20")->isEnabled());   // Clear
    EXPECT_FALSE(button("SpeedButton14")->isEnabled());  // Save
}

}  // namespace
}  // namespace spiro::app
