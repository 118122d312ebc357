// Leaving a syringe calibration run, with the stroke sequencer on: a Save that stores nothing keeps the run
// to be cleared and repeated, and the sequencer presses nothing more for it; New Patient and a recall end
// the calibration mode, so that the sequencer presses nothing for the next patient and the header is drawn
// with the mode the program is in; the status text says how the Save ended. And the
// simulated spirometer's syringe demonstration, with which a full calibration and a quick check succeed.
#include "workstation/calibration_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/command_calibration_memory.h"
#include "device/device_state.h"
#include "device/simulator/simulator_setup.h"
#include "patients/patient_fields.h"
#include "platform/virtual_time.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/calibration_page.h"
#include "workstation/calibration_run.h"
#include "workstation/new_patient.h"
#include "workstation/patient_recall.h"
#include "workstation/stroke_automation.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;
namespace sim = device::simulator;
using namespace std::chrono_literals;

// Ten syringe strokes at one speed, with rest enough for Start's baseline and for the quiet time that ends
// a stroke: they do not determine five coefficients, so the full calibration's fit is refused.
sim::SpirometerScript same_speed_strokes() {
    sim::SpirometerScript script(335, 512);
    for (int i = 0; i < 10; ++i) script.rest(2000ms).syringe_stroke(1500ms, 3.0).rest(2500ms);
    return script;
}

// A calibration run in work mode `mode` with the sequencer on; its Save is the calibration save, answered
// Yes, whose outcomes, status texts and header redraws are kept.
struct SequencedRun : WorkflowFixture {
    explicit SequencedRun(core::WorkMode mode) {
        ws().settings->auto_button_press = 1;
        ws().settings->recalculate = 100;
        ws().settings->calibrations_folder = (folder.path() / "calibrations").string();
        ws().core->store.work_mode = mode;
        sim->run_stroke_automation([this] {
            messages.answer_next(platform::Answer::Yes);
            platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
            device::CommandCalibrationMemory memory(sim->commands());
            CalibrationSaveContext c{ws(), messages, clock, &memory, {}};
            c.hooks.status_line = [this](const std::string& text) { statuses.push_back(text); };
            c.hooks.show_mode = [this] { headers.push_back(ws().core->store.work_mode); };
            outcomes.push_back(save_calibration_run(c).outcome);
        });
    }
    int starts() const { return sim->start_commands() / 2; }  // Start sends the command twice
    // What one tick of the sequencer presses now, pressing nothing itself.
    std::vector<std::string> pressed_by_a_tick() {
        std::vector<std::string> pressed;
        StrokeButtons probe;
        probe.end = [&] { pressed.push_back("end"); };
        probe.accept = [&] { pressed.push_back("accept"); };
        probe.start = [&] { pressed.push_back("start"); };
        probe.save = [&] { pressed.push_back("save"); };
        stroke_automation_tick(ws(), probe, sim->time());
        return pressed;
    }
    std::vector<std::string> run_files() const {
        return test::sorted_file_names(folder.path() / "calibrations");
    }

    std::vector<CalibrationSaveOutcome> outcomes;
    std::vector<std::string> statuses;
    std::vector<core::WorkMode> headers;  // the work mode at each header redraw
};

TEST(CalibrationMode, AFailedFullCalibrationStaysToBeRepeatedAndNewPatientStartsNoStroke) {
    SequencedRun run(core::WorkMode::full_calibration);
    run.sim->spirometer()->play(same_speed_strokes());
    run.flow().start();  // the operator's only press
    run.sim->run(70s);
    ASSERT_EQ(run.outcomes, std::vector<CalibrationSaveOutcome>{CalibrationSaveOutcome::fit_refused});
    EXPECT_EQ(run.starts(), 10);
    // The Save stored nothing and said so; the run stays in its mode with its strokes shown and Clear
    // enabled, and the sequencer presses nothing more.
    EXPECT_EQ(run.statuses.back(), kCalibrationNotComputedStatus);
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::full_calibration);
    EXPECT_TRUE(run.headers.empty());  // the header still names the run
    EXPECT_EQ(run.ws().session->test_count, 10);
    EXPECT_EQ(run.bar().start_enabled + run.bar().save_enabled, 0);
    EXPECT_EQ(run.bar().clear_enabled, 1);
    EXPECT_TRUE(run.pressed_by_a_tick().empty());
    run.sim->run(2s);
    EXPECT_EQ(run.starts(), 10);

    // New Patient from the patient window empties the store: still no stroke, and the header says Testing.
    SaveContext c{run.ws(), run.messages, run.sim->time(), {}, nullptr, nullptr, nullptr, {}, nullptr};
    PatientWindowView view;
    view.show_mode = [&] { run.headers.push_back(run.ws().core->store.work_mode); };
    ASSERT_TRUE(new_patient(c, view));
    EXPECT_EQ(run.ws().session->test_count, 0);
    EXPECT_TRUE(run.pressed_by_a_tick().empty());
    run.sim->run(2s);
    EXPECT_EQ(run.starts(), 10);
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(run.headers.back(), core::WorkMode::testing);
}

// Three strokes of a 2.5 L syringe (read against 3 L: more than 0.3 L out, "very far out of range").
sim::SpirometerScript short_syringe_strokes(double litres) {
    sim::SpirometerScript strokes(335, 512);
    for (int i = 0; i < 3; ++i) strokes.rest(2000ms).syringe_stroke(1000ms + 400ms * i, litres).rest(2500ms);
    return strokes;
}

// A quick check out of range says so and stores nothing; the run stays, Clear clears its strokes, and the
// check repeated with whole strokes of the 3 L syringe is saved.
TEST(CalibrationMode, AQuickCheckOutOfRangeSaysSoAndCanBeRepeated) {
    SequencedRun run(core::WorkMode::quick_calibration);
    run.sim->spirometer()->play(short_syringe_strokes(2.5));
    run.flow().start();
    run.sim->run(25s);
    ASSERT_EQ(run.outcomes, std::vector<CalibrationSaveOutcome>{CalibrationSaveOutcome::not_within});
    EXPECT_EQ(run.statuses.back(), "Spirometer is not within 3% of 3litres.");
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_EQ(run.ws().session->test_count, 3);
    EXPECT_EQ(run.bar().clear_enabled, 1);
    EXPECT_TRUE(run.run_files().empty());
    EXPECT_TRUE(run.pressed_by_a_tick().empty());
    EXPECT_EQ(run.starts(), 3);

    run.messages.answer_next(platform::Answer::Yes);  // "Current tests will be cleared"
    run.flow().clear();
    EXPECT_EQ(run.ws().session->test_count, 0);
    run.sim->spirometer()->play(short_syringe_strokes(3.0));
    run.flow().start();
    run.sim->run(25s);
    ASSERT_EQ(run.outcomes.size(), 2u);
    EXPECT_EQ(run.outcomes[1], CalibrationSaveOutcome::check_saved);
    EXPECT_EQ(run.statuses.back(), "Spirometer is already calibrated.");
    EXPECT_EQ(run.run_files(), std::vector<std::string>{"Cal 3stroke check OK  (5 Mar 2026  14H07M09).raw"});
}

// After a failed Save, New Patient and a recall still end the run: the program leaves the calibration mode,
// and the next patient's blow is recorded as a test the sequencer neither ends, accepts nor follows with a
// Start.
TEST(CalibrationMode, AfterAFailedSaveNewPatientOrARecallEndsTheRun) {
    struct Case {
        const char* name;
        bool by_recall;
        core::WorkMode after;
    };
    const Case cases[] = {{"new patient", false, core::WorkMode::testing},
                          {"recall", true, core::WorkMode::recall}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SequencedRun run(core::WorkMode::quick_calibration);
        run.sim->spirometer()->play(short_syringe_strokes(2.5));
        run.flow().start();
        run.sim->run(25s);
        ASSERT_EQ(run.outcomes, std::vector<CalibrationSaveOutcome>{CalibrationSaveOutcome::not_within});
        Workstation& ws = run.ws();
        RecallHooks hooks;
        SaveContext c{ws, run.messages, run.sim->time(), hooks, nullptr, nullptr, nullptr, {}, nullptr};
        PatientWindowView view;
        if (k.by_recall) {
            recall_consultation(ws, run.folder.path() / "no such consultation.raw", hooks);
        } else {
            start_new_patient(c, view);
        }
        EXPECT_EQ(ws.core->store.work_mode, k.after);
        EXPECT_EQ(ws.session->test_count, 0);
        EXPECT_TRUE(run.pressed_by_a_tick().empty());
        run.sim->run(2s);
        EXPECT_EQ(run.starts(), 3);
        if (k.by_recall) continue;
        run.blow(3.5);  // the next patient's Start, blow and End
        run.sim->run(3s);
        EXPECT_EQ(run.starts(), 4);
        EXPECT_EQ(ws.session->test_count, 0);  // awaiting the operator's Accept
        EXPECT_EQ(ws.device->acquisition.live.auto_exp_done + ws.device->acquisition.live.auto_insp_done, 0);
    }
}

// An unfinished run (four of ten strokes, the sequencer's flags of the last stroke set) left by the typing
// path of a new patient and by a recall: nothing is pressed afterwards and the mode is the one left for.
TEST(CalibrationMode, NewPatientAndRecallLeaveAnUnfinishedRun) {
    struct Case {
        const char* name;
        core::WorkMode run_mode;
        bool by_recall;
        core::WorkMode after;
    };
    const Case cases[] = {
        {"full, new patient", core::WorkMode::full_calibration, false, core::WorkMode::testing},
        {"quick, new patient", core::WorkMode::quick_calibration, false, core::WorkMode::testing},
        {"full, recall", core::WorkMode::full_calibration, true, core::WorkMode::recall},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SequencedRun run(k.run_mode);
        Workstation& ws = run.ws();
        ws.session->test_count = 2;
        ws.session->next_test = 3;
        ws.device->acquisition.live.auto_exp_done = ws.device->acquisition.live.auto_insp_done = 1;
        ws.testing->auto_test_ended = ws.testing->auto_test_accepted = true;
        ASSERT_EQ(run.pressed_by_a_tick(), std::vector<std::string>{"start"});  // the run goes on

        int headers = 0;
        RecallHooks hooks;
        hooks.show_mode = [&] { ++headers; };
        SaveContext c{ws, run.messages, run.sim->time(), hooks, nullptr, nullptr, nullptr, {}, nullptr};
        PatientWindowView view;
        view.show_mode = [&] { ++headers; };
        if (k.by_recall) {
            recall_consultation(ws, run.folder.path() / "no such consultation.raw", hooks);
        } else {
            start_new_patient(c, view);
        }
        EXPECT_EQ(ws.session->test_count, 0);
        EXPECT_TRUE(run.pressed_by_a_tick().empty());
        EXPECT_EQ(ws.core->store.work_mode, k.after);
        EXPECT_EQ(ws.device->acquisition.live.auto_exp_done, 0);
        EXPECT_EQ(headers, 1);
    }
}

// A calibration start from the Calibration page begins with the operator's Start, whatever the run before
// it left in the sequencer's flags (here: a run declined at its Save).
TEST(CalibrationMode, ANewRunWaitsForTheOperatorsStart) {
    SequencedRun run(core::WorkMode::recall);
    Workstation& ws = run.ws();
    ws.device->acquisition.live.auto_exp_done = ws.device->acquisition.live.auto_insp_done = 1;
    ws.testing->auto_test_ended = ws.testing->auto_test_accepted = ws.testing->auto_saved = true;
    CalibrationPage page(ws, run.messages, run.sim->time());
    page.quick_calibration();
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_TRUE(run.pressed_by_a_tick().empty());
}

// The simulated spirometer's syringe demonstration (as the running program switches to it while a
// calibration runs): the operator presses Start once, at a moment the demonstration chooses nothing about
// (in the middle of a stroke), and the sequencer does the rest. The full calibration is stored with its run
// files; a quick check after it finds the spirometer calibrated and stores its own run file.
TEST(CalibrationMode, TheSimulatorsSyringeStrokesCalibrateAndCheck) {
    SequencedRun run(core::WorkMode::full_calibration);
    sim::demonstrate(*run.sim->spirometer(), sim::Demonstration::syringe);
    run.sim->run(5500ms);  // 5 s of rest, then half a second into the first stroke
    run.flow().start();
    run.sim->run(120s);
    ASSERT_EQ(run.outcomes, std::vector<CalibrationSaveOutcome>{CalibrationSaveOutcome::calibration_saved});
    EXPECT_EQ(run.run_files(), (std::vector<std::string>{"Calibration  (5 Mar 2026  14H07M09).raw",
                                                         "calibration 05, Mar, 2026.raw"}));
    EXPECT_EQ(run.statuses.back(), "Calibration saved to Hardware");
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::recall);

    CalibrationPage page(run.ws(), run.messages, run.sim->time());
    CalibrationPageHooks hooks;
    hooks.reset_graphs = [&] { run.flow().reset_graphs(); };
    page.set_hooks(hooks);
    page.quick_calibration();
    run.flow().start();
    run.sim->run(40s);
    ASSERT_EQ(run.outcomes.size(), 2u);
    EXPECT_EQ(run.outcomes[1], CalibrationSaveOutcome::check_saved);
    EXPECT_EQ(run.statuses.back(), "Spirometer is already calibrated.");
    const std::vector<std::string> files = run.run_files();
    EXPECT_EQ(std::count(files.begin(), files.end(), "Cal 3stroke check OK  (5 Mar 2026  14H07M09).raw"), 1);
}

// The calibration the save wrote into the simulated spirometer stays in its memory over a restart of the
// program, as a real spirometer's does: a new workstation on the same data folder, the spirometer plugged
// in again, reads the new calibration back as the device's normal set at the negotiation, with the room it
// was taken in. (A simulator that built its memory afresh gave the built-in set back, while the settings
// kept the new calibration's date.)
TEST(CalibrationMode, ACalibrationWrittenIntoTheSimulatorSurvivesARestart) {
    SequencedRun run(core::WorkMode::full_calibration);
    run.ws().settings->pressure = 749;
    run.ws().settings->room_temp = 24;
    run.ws().settings->humidity = 38;
    sim::demonstrate(*run.sim->spirometer(), sim::Demonstration::syringe);
    run.sim->run(5500ms);
    run.flow().start();
    run.sim->run(120s);
    ASSERT_EQ(run.outcomes, std::vector<CalibrationSaveOutcome>{CalibrationSaveOutcome::calibration_saved});
    const device::DeviceState& saved = run.ws().device;
    ASSERT_EQ(saved.normal_set_from_device, 1);  // written, and accepted by the device
    const device::DeviceCoefficients written_exp = saved.normal_ecoef;
    const device::DeviceCoefficients written_ins = saved.normal_icoef;
    // The syringe's fit is not the built-in set the spirometer left the factory with.
    const auto builtin = sim::default_sensor_calibration();
    ASSERT_GT(std::abs(written_exp[0] - builtin.expiratory[0]), 1e-9);
    run.sim.reset();  // the program ends; the spirometer is unplugged

    platform::ScriptedMessages messages;
    SimulatedWorkstation again(messages, run.folder.path());
    ASSERT_NE(again.attach("spiro100", 1s), nullptr);
    ASSERT_TRUE(again.wait_until_ready(20s));
    const device::DeviceState& after = again.ws().device;
    EXPECT_EQ(after.normal_set_from_device, 1);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(after.normal_ecoef[k], written_exp[k]) << "e" << k + 1;
        EXPECT_DOUBLE_EQ(after.normal_icoef[k], written_ins[k]) << "i" << k + 1;
    }
    EXPECT_EQ(after.cal_pressure, 749);
    EXPECT_EQ(after.cal_temp, 24);
    EXPECT_EQ(after.cal_humidity, 38);
}

}  // namespace
}  // namespace spiro::workstation
