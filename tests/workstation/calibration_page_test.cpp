#include "workstation/calibration_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "calibration/working_set.h"
#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/number_text.h"
#include "core/settings_record.h"
#include "device/command_calibration_memory.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "platform/virtual_time.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/calibration_run.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

using namespace std::chrono_literals;
using platform::Answer;

int eeprom_writes(SimulatedWorkstation& sim) {
    int n = 0;
    for (const auto& report : sim.spirometer()->received())
        n += report.command == device::simulator::Command::eeprom_write && report.accepted ? 1 : 0;
    return n;
}

struct PageFixture : WorkflowFixture {
    explicit PageFixture(const std::string& device = "spiro100")
        : WorkflowFixture(device), memory(sim->commands()), page(ws(), messages, sim->time()) {
        ws().settings->calibrations_folder = (folder.path() / "calibrations").string();
        CalibrationPageHooks hooks;
        hooks.memory = [this] { return &memory; };
        hooks.reset_graphs = [this] { flow().reset_graphs(); };
        hooks.close_settings = [this] { ++closes; };
        hooks.reload_page = [this] { ++reloads; };
        hooks.choose_run_file = [this](const std::string&) { return chosen; };
        hooks.draw_best_curve = [this](int test, int curve, std::uint32_t) {
            drawn.emplace_back(test, curve);
        };
        page.set_hooks(std::move(hooks));
        messages.clear();
    }
    device::CommandCalibrationMemory memory;
    CalibrationPage page;
    int closes = 0, reloads = 0;
    std::optional<std::string> chosen;
    std::vector<std::pair<int, int>> drawn;
};

TEST(CalibrationPage, CalibrateResetsOnlyADeviceSetBeyondTheCurveLimit) {
    // c1 = 0.1: 30 L/s at count 300, the limit itself, kept; c1 = 0.10001: 30.003 L/s, reset and written.
    for (const auto& [c1, resets] : {std::pair{0.1, false}, std::pair{0.10001, true}}) {
        SCOPED_TRACE(c1);
        PageFixture f;
        const calibration::CoefficientSet deviating{{c1, 0, 0, 0, 0}, {0.07, 0, 0, 0, 0}};
        device::put_stored_coefficients(f.ws().device->normal_ecoef, f.ws().device->normal_icoef, deviating);
        const int writes_before = eeprom_writes(*f.sim);
        f.page.calibrate();
        EXPECT_EQ(device::normal_set(f.ws().device), resets ? calibration::default_calibration : deviating);
        EXPECT_EQ(eeprom_writes(*f.sim) > writes_before, resets);
        std::vector<std::string> expected;
        if (resets) expected.push_back(kCalibrationDeviates);
        expected.push_back(kCalibrationInProgress);
        EXPECT_EQ(f.texts(), expected);
        // Either way the main window is in full calibration, ready for Start.
        EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::full_calibration);
        EXPECT_EQ(f.ws().calibration->cal_strokes, 10);
        EXPECT_EQ(f.ws().calibration->coef_count, 5);
        EXPECT_EQ(f.ws().testing->toolbar.save_hint, "Calibrate and save");
        EXPECT_EQ(f.ws().testing->toolbar.start_enabled, 1);
        EXPECT_EQ(f.ws().testing->toolbar.pre_post_enabled, 0);
        EXPECT_EQ(f.closes, 1);
    }
}

// Both calibration starts caption the main window with the program's one caption.
TEST(CalibrationPage, BothCalibrationStartsCaptionTheMainWindowWithTheProgramsCaption) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full);
        PageFixture f;
        std::vector<std::string> captions;
        CalibrationPageHooks hooks = f.page.hooks();
        hooks.main_caption = [&captions](const std::string& caption) { captions.push_back(caption); };
        f.page.set_hooks(std::move(hooks));
        full ? f.page.calibrate() : f.page.quick_calibration();
        EXPECT_EQ(captions, std::vector<std::string>{"Orvo Spirometer v2.53"});
    }
}

// While a stroke is recorded the status line counts the strokes of the run the page started: ten in a full
// calibration, three in a quick check.
TEST(CalibrationPage, TheStatusLineCountsTheStrokesOfTheRun) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full calibration" : "quick check");
        PageFixture f;
        full ? f.page.calibrate() : f.page.quick_calibration();
        std::vector<std::string> during_stroke;
        for (int stroke = 1; stroke <= 2; ++stroke) {
            device::simulator::SpirometerScript script(335, 512);
            script.rest(2000ms).syringe_stroke(2000ms, 3.0).rest(1000ms);
            // Half way through the stroke: 2 s of rest (Start's baseline), then 1 s into the syringe.
            f.sim->time().call_at(f.sim->time().elapsed() + 3000ms, [&f, &during_stroke] {
                during_stroke.push_back(f.ws().device->link.status_bar.static_text3);
            });
            f.sim->record(script);
            f.flow().accept();
        }
        const std::string of = full ? " of 10." : " of 3.";
        EXPECT_EQ(during_stroke, (std::vector<std::string>{"Perform (3 litre) calibration stroke 1" + of,
                                                           "Perform (3 litre) calibration stroke 2" + of}));
        EXPECT_EQ(f.ws().session->test_count, 2);
    }
}

TEST(CalibrationPage, WithoutASpirometerOnlyThePlugInWarning) {
    PageFixture f("");
    f.page.calibrate();
    f.page.quick_calibration();
    f.page.advanced();
    f.page.shape_click();  // the hidden controls do nothing at all
    f.page.calibrated_label_click();
    EXPECT_EQ(f.texts(), std::vector<std::string>(3, "Please make sure spirometer is plugged in"));
    EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::testing);
}

TEST(CalibrationPage, DefaultThroughTheRadioBaseWritesNothingToTheDevice) {
    PageFixture f("mobile");
    ASSERT_EQ(f.ws().device->link.hardware_version, 4);
    ASSERT_EQ(f.ws().device->link.device_status, 0xC8);
    const int writes_before = eeprom_writes(*f.sim);
    f.messages.answer_next(Answer::Yes);
    f.page.default_button();
    EXPECT_EQ(eeprom_writes(*f.sim), writes_before);
    // The sets in memory, the dates and the settings file change all the same.
    EXPECT_EQ(f.ws().settings->calibrated_date, "Default");
    EXPECT_EQ(f.ws().settings->checked_date, "Default");
    EXPECT_EQ(device::normal_set(f.ws().device), device::factory_set(f.ws().device));
    EXPECT_EQ(calibration::working_set(f.ws().calibration), device::factory_set(f.ws().device));
    EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "settings.spi"));
    EXPECT_EQ(f.reloads, 1);
}

TEST(CalibrationPage, TheThirdTipsPictureClickAsks) {
    PageFixture f;
    f.page.tips_picture_click();
    f.page.tips_picture_click();
    EXPECT_TRUE(f.texts().empty());
    f.page.tips_picture_click();  // answered No: nothing changes
    EXPECT_EQ(f.texts(), (std::vector<std::string>{"Restore default settings and calibration?"}));
    EXPECT_EQ(f.reloads, 0);
    // From then on every click asks; Yes restores with today's date (the bus clock's).
    f.messages.answer_next(Answer::Yes);
    const int writes_before = eeprom_writes(*f.sim);
    f.page.tips_picture_click();
    EXPECT_EQ(f.ws().settings->calibrated_date.substr(0, 15), "March 05, 2024,");
    EXPECT_GT(eeprom_writes(*f.sim), writes_before);
}

TEST(CalibrationPage, ViewCalibrationsDrawsEachStoredStrokesCurves) {
    PageFixture f;
    // A quick check of three strokes stored as its run file.
    f.ws().settings->recalculate = 100;
    f.ws().core->store.work_mode = core::WorkMode::quick_calibration;
    for (int i = 0; i < 3; ++i) {
        device::simulator::SpirometerScript script(335, 512);
        script.rest(2000ms).syringe_stroke(1000ms + 200ms * i, 3.0).rest(1000ms);
        f.sim->record(script);
        f.flow().accept();
    }
    f.messages.answer_next(Answer::Yes);
    platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
    CalibrationSaveContext save{f.ws(), f.messages, clock, &f.memory, {}};
    ASSERT_EQ(save_calibration_run(save).outcome, CalibrationSaveOutcome::check_saved);
    const std::string file = f.ws().core->store.current_consultation;

    core::clear_session(f.ws().session, f.ws().core->store);
    f.chosen = file;
    f.page.view_calibrations(true);
    EXPECT_EQ(f.ws().settings->recalculate, 101);
    EXPECT_EQ(f.ws().session->test_count, 3);
    ASSERT_EQ(f.drawn.size(), 6u);  // slots 1..6: each test's best expiration, then its best inspiration
    for (int slot = 1; slot <= 6; ++slot) {
        const int test = (slot - 1) / 2 + 1;
        const core::test_record& t = f.ws().session->test(test);
        EXPECT_EQ(f.drawn[static_cast<std::size_t>(slot - 1)],
                  std::pair(test, slot % 2 == 1 ? t.best_exp_curve : t.best_ins_curve));
    }
    EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(f.ws().core->store.consultation_path, file);
}

// A patient's blow accepted and not saved: Calibrate, Quick Calibration/Check and View Calibrations each
// ask the Patient button's question before the store is replaced. No leaves the blow, the mode and the
// toolbar as they were; Yes goes on. With the blow saved nothing is asked.
TEST(CalibrationPage, EachRunAndViewCalibrationsAskBeforeUnsavedTestsGo) {
    struct Case {
        const char* name;
        void (*press)(CalibrationPage&);
        core::WorkMode after_yes;
    };
    const Case cases[] = {
        {"Calibrate", [](CalibrationPage& p) { p.calibrate(); }, core::WorkMode::full_calibration},
        {"Quick Calibration/Check", [](CalibrationPage& p) { p.quick_calibration(); },
         core::WorkMode::quick_calibration},
        {"View Calibrations", [](CalibrationPage& p) { p.view_calibrations(false); }, core::WorkMode::recall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        // A run file to view.
        const std::filesystem::path runs = f.folder.path() / "calibrations";
        std::filesystem::create_directories(runs);
        core::ses run;
        run.last_name = run.first_name = "Calibration";
        core::StoreState run_store;
        f.chosen = (runs / "calibration.raw").string();
        ASSERT_FALSE(core::write_consultation_file(runs, *f.chosen, run, run_store, {}));
        f.blow_and_accept(3.5);
        ASSERT_EQ(f.ws().core->store.work_mode, core::WorkMode::testing);
        ASSERT_FALSE(f.ws().testing->tests_saved);
        f.bar().save_enabled = 1;
        const std::string question = "Current test not saved. Do you wish to continue?";

        f.messages.clear();
        f.messages.answer_next(Answer::No);
        c.press(f.page);
        EXPECT_EQ(f.texts(), std::vector<std::string>{question});
        EXPECT_EQ(f.ws().session->test_count, 1);
        EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::testing);
        EXPECT_EQ(f.bar().save_enabled, 1);
        EXPECT_EQ(f.closes, 0);

        f.messages.clear();
        f.messages.answer_next(Answer::Yes);
        c.press(f.page);
        ASSERT_FALSE(f.texts().empty());
        EXPECT_EQ(f.texts().front(), question);
        EXPECT_EQ(f.ws().core->store.work_mode, c.after_yes);
        EXPECT_EQ(f.bar().save_enabled, 0);
        EXPECT_EQ(f.bar().accept_enabled, 0);
        EXPECT_EQ(f.bar().reject_enabled, 0);

        // Saved tests are let go without a word (nothing is lost).
        PageFixture saved;
        saved.chosen = f.chosen;
        saved.blow_and_accept(3.5);
        saved.ws().testing->tests_saved = true;
        saved.messages.clear();
        c.press(saved.page);
        for (const std::string& text : saved.texts()) EXPECT_NE(text, question);
        EXPECT_EQ(saved.ws().core->store.work_mode, c.after_yes);
    }
}

// A patient's blow ended and waiting for Accept when a run starts (Yes to the question): Accept can no
// longer take it into the run as its first stroke, nor Save save it.
TEST(CalibrationPage, APatientsTestWaitingForAcceptIsNotAcceptedIntoTheRun) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "Calibrate" : "Quick Calibration/Check");
        PageFixture f;
        f.blow(3.5);
        ASSERT_EQ(f.bar().accept_enabled, 1);
        f.messages.answer_next(Answer::Yes);
        full ? f.page.calibrate() : f.page.quick_calibration();
        ASSERT_TRUE(core::is_calibration_run(f.ws().core->store.work_mode));
        f.flow().key_press('A');
        f.flow().accept();
        EXPECT_EQ(f.ws().session->test_count, 0);
        EXPECT_EQ(f.ws().session->next_test, 1);
        EXPECT_EQ(f.bar().save_enabled, 0);
    }
}

TEST(CalibrationPage, CoefficientGroupByDeviceMode) {
    PageFixture f;
    workstation::Workstation& ws = f.ws();
    device::put_stored_coefficients(ws.device->normal_ecoef, ws.device->normal_icoef,
                                    {{0.25, 0, 0, 0, 0}, {0.5, 0, 0, 0, 1}});
    device::put_stored_coefficients(ws.device->factory_ecoef, ws.device->factory_icoef,
                                    {{0.125, 0, 0, 0, 0}, {0.75, 0, 0, 0, 0}});
    ws.device->link.no_device_mode = 0;
    CoefficientGroup group = coefficient_group(ws);
    EXPECT_EQ(group.cells[0], (std::array<std::string, 4>{"0.2500000000", "0.1250000000", "----", "----"}));
    EXPECT_EQ(group.cells[5], (std::array<std::string, 4>{"0.5000000000", "0.7500000000", "----", "----"}));
    EXPECT_EQ(group.memo_lines.size(), 8u);  // e1..e5, i1..i3 of the normal set: i5 is not among them
    EXPECT_EQ(group.memo_lines[0], "0.25");
    ws.device->link.no_device_mode = 1;
    group = coefficient_group(ws);
    EXPECT_EQ(group.cells[0], (std::array<std::string, 4>{"----", "----", "0.1250000000", "0.1250000000"}));
    EXPECT_TRUE(group.memo_lines.empty());
}

}  // namespace
}  // namespace spiro::workstation
