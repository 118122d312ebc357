#include "workstation/stroke_automation.h"

#include <gtest/gtest.h>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/command_calibration_memory.h"
#include "device/device_state.h"
#include "platform/virtual_time.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/calibration_run.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

using namespace std::chrono_literals;

// `strokes` syringe strokes of different speeds, each with rest enough for Start's baseline and for the
// quiet time that ends a stroke (500 samples, 1.5 s at 335 Hz).
device::simulator::SpirometerScript syringe_strokes(int strokes) {
    device::simulator::SpirometerScript script(335, 512);
    for (int i = 0; i < strokes; ++i) script.rest(2000ms).syringe_stroke(700ms + 50ms * i, 3.0).rest(2500ms);
    return script;
}

struct Sequencer : WorkflowFixture {
    Sequencer(std::int32_t mode, bool automation_on) {
        ws().settings->auto_button_press = automation_on ? 1 : 0;
        ws().settings->recalculate = 100;
        ws().settings->calibrations_folder = (folder.path() / "calibrations").string();
        ws().core->store.work_mode = core::WorkMode{mode};
        sim->run_stroke_automation([this] {
            ++saves;
            platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
            device::CommandCalibrationMemory memory(sim->commands());
            CalibrationSaveContext c{ws(), messages, clock, &memory, {}};
            save_calibration_run(c);
        });
    }
    int starts() const { return sim->start_commands() / 2; }  // Start sends the command twice
    int saves = 0;
};

TEST(StrokeAutomation, AFullCalibrationNeedsOneStartFromTheOperator) {
    Sequencer s(3, true);
    s.messages.answer_next(platform::Answer::Yes);
    s.sim->spirometer()->play(syringe_strokes(10));
    s.flow().start();  // the operator's only press; the first stroke's loop ends inside it
    s.sim->run(60s);
    EXPECT_EQ(s.starts(), 10);
    EXPECT_EQ(s.saves, 1);
    EXPECT_EQ(s.texts().front(), "Do you wish to save?");
    EXPECT_EQ(s.ws().testing->auto_saved, 1);
    EXPECT_EQ(s.ws().core->store.work_mode, core::WorkMode::recall);  // the calibration was stored
    EXPECT_EQ(s.ws().device->acquisition.live.auto_exp_done, 0);
}

TEST(StrokeAutomation, AQuickCalibrationIsSavedAfterTheThirdStroke) {
    Sequencer s(5, true);
    s.sim->spirometer()->play(syringe_strokes(3));
    s.flow().start();
    s.sim->run(20s);
    EXPECT_EQ(s.ws().session->test_count, 3);
    EXPECT_EQ(s.starts(), 3);
    EXPECT_EQ(s.saves, 1);
    // No answer was scripted: the question got No, so the run stays as it was and nothing more is pressed.
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Do you wish to analyze and save calibration?"}));
    EXPECT_EQ(s.ws().core->store.work_mode, core::WorkMode::quick_calibration);
}

TEST(StrokeAutomation, NothingIsPressedForAPatientOrWithTheSettingOff) {
    for (const auto& [mode, on] : {std::pair{1, true}, std::pair{3, false}}) {
        SCOPED_TRACE(mode);
        Sequencer s(mode, on);
        s.sim->record(syringe_strokes(1));  // the operator presses Start and End
        s.sim->run(3s);
        EXPECT_EQ(s.ws().testing->awaiting_accept, 1);  // nobody accepted
        EXPECT_EQ(s.ws().session->test_count, 0);
        EXPECT_EQ(s.starts(), 1);
        EXPECT_EQ(s.saves, 0);
    }
}

}  // namespace
}  // namespace spiro::workstation
