#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "testing/testing_state.h"
#include "workstation/calibration_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "calibration/working_set.h"
#include "core/number_text.h"
#include "device/command_calibration_memory.h"
#include "device/device_calibration_sets.h"
#include "platform/virtual_time.h"
#include "support/file_faults.h"
#include "workflow_fixture.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation::calibration_save_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Answer;

// A syringe stroke cut short: pushed out whole (3 L over half of `duration`), then drawn half way back
// (1.5 L in, the inspiration ending at its peak flow) and left there until End.
void cut_stroke(device::simulator::SpirometerScript& script, std::chrono::milliseconds duration) {
    const double seconds = std::chrono::duration<double>(duration / 2).count();
    const double peak = 3.0 * std::numbers::pi / (2 * seconds);  // a half-sine moves 2·peak·T/π litres
    const auto sine = [peak, seconds](double t) { return peak * std::sin(std::numbers::pi * t / seconds); };
    script.flow_curve(duration / 2, sine).flow_curve(duration / 4, [&sine](double t) { return -sine(t); });
}

// A calibration run recorded on the simulated spirometer: `strokes` syringe strokes of 3 L in work mode
// `mode`, each Start, the stroke, End and Accept.
struct CalibrationRun : WorkflowFixture {
    // Strokes of different speeds (1 s to 2.8 s each way) unless `same_speed`: ten strokes at one speed
    // do not determine five coefficients. The strokes `cut_short` (1-based) are cut short.
    CalibrationRun(std::int32_t mode, int strokes, const std::string& device = "spiro100",
                   bool same_speed = false, platform::Milliseconds settle = 6s,
                   const std::vector<int>& cut_short = {})
        : WorkflowFixture(device, settle) {
        begin(mode);
        record_strokes(strokes, same_speed, cut_short);
        messages.clear();
    }
    // The same on `spirometer`, plugged in before the run.
    CalibrationRun(std::int32_t mode, int strokes,
                   std::shared_ptr<device::simulator::SimulatedSpirometer> spirometer)
        : WorkflowFixture("") {
        sim->attach(std::move(spirometer), 6s);
        sim->select_patient();
        begin(mode);
        record_strokes(strokes);
        messages.clear();
    }

    void begin(std::int32_t mode) {
        ws().settings->calibrations_folder = (folder.path() / "calibrations").string();
        ws().settings->recalculate = 100;
        ws().settings->calibrated_date = ws().settings->checked_date = "January 02, 2026, 09:00:00 AM";
        ws().core->store.work_mode = core::WorkMode{mode};
    }

    void record_strokes(int strokes, bool same_speed = false, const std::vector<int>& cut_short = {}) {
        for (int i = 0; i < strokes; ++i) {
            device::simulator::SpirometerScript script(335, 512);
            const std::chrono::milliseconds duration = same_speed ? 1500ms : 1000ms + 200ms * i;
            script.rest(2000ms);
            if (std::find(cut_short.begin(), cut_short.end(), i + 1) != cut_short.end()) {
                cut_stroke(script, duration);
            } else {
                script.syringe_stroke(duration, 3.0).rest(1000ms);
            }
            sim->record(script);
            flow().accept();
        }
    }

    // Save with `answer` at the question, the clock at 5 March 2026, 14:07:09.
    CalibrationSaveResult save(Answer answer = Answer::Yes) {
        messages.answer_next(answer);
        platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
        device::CommandCalibrationMemory memory(sim->commands());
        CalibrationSaveContext c{ws(), messages, clock, &memory, {}};
        return save_calibration_run(c);
    }

    std::vector<std::string> run_files() const {
        return test::sorted_file_names(folder.path() / "calibrations");
    }
    fs::path cal_file() const { return folder.path() / calibration::kCalibrationFileName; }
};

int eeprom_writes(SimulatedWorkstation& sim) {
    int n = 0;
    for (const auto& report : sim.spirometer()->received())
        n += report.command == device::simulator::Command::eeprom_write && report.accepted ? 1 : 0;
    return n;
}

// The best segments' volumes of the three quick strokes, as if the syringe had read them.
void set_volumes(core::ses& s, const std::array<double, 3>& exp, const std::array<double, 3>& ins) {
    for (int i = 1; i <= 3; ++i) {
        core::test_record& t = s.test(i);
        t.curve_at(t.best_exp_curve).fvc = exp[static_cast<std::size_t>(i - 1)];
        t.curve_at(t.best_ins_curve).fivc = ins[static_cast<std::size_t>(i - 1)];
    }
}

TEST(CalibrationSave, FullCalibrationStoresFilesSettingsAndDevice) {
    CalibrationRun run(3, 10);
    run.ws().settings->recalculate = 101;
    run.ws().texts->txt_mar = "M\xE4r";  // a German month text: only the stamp takes it
    const std::string checked_before = run.ws().settings->checked_date;
    const int writes_before = eeprom_writes(*run.sim);

    const CalibrationSaveResult r = run.save();
    EXPECT_EQ(r.outcome, CalibrationSaveOutcome::calibration_saved);
    EXPECT_EQ(run.run_files(), (std::vector<std::string>{"Calibration  (5 M\xC3\xA4r 2026  14H07M09).raw",
                                                         "calibration 05, Mar, 2026.raw"}));
    EXPECT_EQ(run.ws().settings->calibrated_date, "March 05, 2026, 02:07:09 PM");
    EXPECT_EQ(run.ws().settings->checked_date, checked_before);
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::recall);
    // calibration.cal holds the new working set, which is also the reference and the device's normal set.
    const calibration::CoefficientSet fitted = calibration::working_set(run.ws().calibration);
    EXPECT_NE(fitted, calibration::default_calibration);
    const calibration::CoefficientFile file = calibration::read_coefficient_file(run.cal_file());
    ASSERT_EQ(file.status, calibration::CoefficientFile::Status::complete);
    EXPECT_EQ(calibration::get_coefficients(file.image), fitted);
    EXPECT_EQ(run.ws().calibration->ref_ecoef[0], fitted.exp[0]);
    EXPECT_EQ(device::normal_set(run.ws().device), fitted);
    EXPECT_GT(eeprom_writes(*run.sim), writes_before);
    // The re-analysis of the day's file with the new calibration: all ten strokes within 3 %.
    EXPECT_EQ(r.strokes_within, 10);
    EXPECT_EQ(run.texts(),
              (std::vector<std::string>{"Do you wish to save?",
                                        "Spirometer has been correctly calibrated (within 3% of 3L).",
                                        "Calibration saved to Hardware"}));
    const core::ToolbarState& bar = run.bar();
    EXPECT_EQ(bar.start_enabled + bar.end_test_enabled + bar.save_enabled + bar.clear_enabled +
                  bar.accept_enabled + bar.reject_enabled,
              0);

    // A second Save of the same strokes does nothing.
    run.messages.clear();
    EXPECT_EQ(run.save().outcome, CalibrationSaveOutcome::not_a_run);
    EXPECT_TRUE(run.texts().empty());
    EXPECT_EQ(run.run_files().size(), 2u);
}

TEST(CalibrationSave, DeviceWriteBackByGeneration) {
    // The nine-byte device keeps its normal set in a sector (its negotiation takes longer); the "Ver5" model
    // keeps none and is not written.
    for (const auto& [device, command] : {std::pair{"brevix", device::simulator::Command::old_sector_write},
                                          std::pair{"ver5", device::simulator::Command::eeprom_write}}) {
        SCOPED_TRACE(device);
        CalibrationRun run(3, 10, device, false, 30s);
        const auto writes = [&] {
            int n = 0;
            for (const auto& report : run.sim->spirometer()->received())
                n += report.command == command ? 1 : 0;
            return n;
        };
        const int before = writes();
        ASSERT_EQ(run.save().outcome, CalibrationSaveOutcome::calibration_saved);
        if (std::string(device) == "brevix") {
            EXPECT_GT(writes(), before);
        } else {
            EXPECT_EQ(writes(), before);
        }
    }
}

// "Calibration saved to Hardware" only when the spirometer accepted every write of the new normal set (an
// EEPROM request also counts when its one retry was accepted); otherwise the save says the calibration was
// not saved to the device, keeps it in calibration.cal and leaves the run in its mode with Clear enabled, to
// be cleared and repeated.
TEST(CalibrationSave, TheDeviceWriteIsConfirmedOnlyWhenEveryWriteWasAccepted) {
    struct Case {
        const char* device;
        bool all_writes_fail;
        int failing_writes;  // the first ones after the strokes
        bool saved_to_device;
    };
    const Case cases[] = {
        {"spiro100", false, 0, true},
        {"spiro100", false, 1, true},  // the first EEPROM request fails, its retry is taken
        {"spiro100", true, 0, false},
        {"brevix", false, 1, false},  // the first bank fill fails; the nine-byte device has no retry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.failing_writes) +
                     (c.all_writes_fail ? " all" : ""));
        CalibrationRun run(3, 10, c.device, false, 30s);
        device::simulator::Faults& faults = run.sim->spirometer()->faults();
        faults.fail_writes = c.all_writes_fail;
        faults.fail_next_writes = c.failing_writes;
        const CalibrationSaveResult r = run.save();
        EXPECT_EQ(r.outcome, c.saved_to_device ? CalibrationSaveOutcome::calibration_saved
                                               : CalibrationSaveOutcome::device_refused);
        EXPECT_EQ(r.device_written, c.saved_to_device);
        EXPECT_EQ(run.ws().core->store.work_mode,
                  c.saved_to_device ? core::WorkMode::recall : core::WorkMode::full_calibration);
        EXPECT_EQ(run.ws().testing->toolbar.clear_enabled, c.saved_to_device ? 0 : 1);
        EXPECT_EQ(run.texts(),
                  (std::vector<std::string>{"Do you wish to save?", c.saved_to_device
                                                                        ? "Calibration saved to Hardware"
                                                                        : kCalibrationNotSavedToHardware}));
        // calibration.cal holds the new calibration either way.
        const calibration::CoefficientFile file = calibration::read_coefficient_file(run.cal_file());
        ASSERT_EQ(file.status, calibration::CoefficientFile::Status::complete);
        EXPECT_EQ(calibration::get_coefficients(file.image), calibration::working_set(run.ws().calibration));
        EXPECT_EQ(run.ws().device->normal_set_from_device, c.saved_to_device ? 1 : 0);
    }
}

TEST(CalibrationSave, ThroughTheRadioBaseItsCopyIsWrittenToo) {
    // The radio spirometer on its own, then reached through the radio base (status reports C8 with link
    // B1): the second save also writes the radio base's normal block, 80 bytes at 10 a request = 8 more
    // memory writes.
    int writes[2] = {0, 0};
    for (const int via_base : {0, 1}) {
        CalibrationRun run(3, 10, "mobile");
        run.sim->spirometer()->environment().link = via_base == 1 ? 0xB1 : 0x00;
        run.sim->run(1s);
        ASSERT_EQ(run.ws().device->link.device_status2, via_base == 1 ? 0xB1 : 0x00);
        ASSERT_EQ(run.ws().device->link.device_status, 0xC8);
        const int before = eeprom_writes(*run.sim);
        ASSERT_EQ(run.save().outcome, CalibrationSaveOutcome::calibration_saved);
        writes[via_base] = eeprom_writes(*run.sim) - before;
    }
    EXPECT_GT(writes[0], 0);
    EXPECT_EQ(writes[1] - writes[0], 8);
}

TEST(CalibrationSave, WrongStrokeCountAndNoChangeNothing) {
    CalibrationRun full(3, 9);
    EXPECT_EQ(full.save().outcome, CalibrationSaveOutcome::wrong_stroke_count);
    EXPECT_EQ(full.texts(), (std::vector<std::string>{kTenStrokesNeeded}));
    EXPECT_EQ(full.messages.pending_answers(), 1);  // no question was asked
    EXPECT_EQ(full.ws().testing->calibration_analysed, 0);

    CalibrationRun quick(5, 3);
    const calibration::CoefficientSet before = calibration::working_set(quick.ws().calibration);
    EXPECT_EQ(quick.save(Answer::No).outcome, CalibrationSaveOutcome::declined);
    EXPECT_EQ(quick.texts(), (std::vector<std::string>{kSaveQuickQuestion}));
    EXPECT_TRUE(quick.run_files().empty());
    EXPECT_FALSE(fs::exists(quick.cal_file()));
    EXPECT_EQ(quick.ws().core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_EQ(quick.ws().testing->calibration_analysed, 0);
    EXPECT_EQ(calibration::working_set(quick.ws().calibration), before);
    // Save may be pressed again.
    EXPECT_EQ(quick.save().outcome, CalibrationSaveOutcome::check_saved);
}

// A Save that stored no calibration leaves the run to be cleared and repeated: its mode, its strokes, Clear
// and End enabled (End ends the strokes of the repeated run), Start (until Clear), Save, Accept and Reject
// not.
void expect_repeatable(CalibrationRun& run, core::WorkMode mode, int strokes) {
    EXPECT_EQ(run.ws().core->store.work_mode, mode);
    EXPECT_EQ(run.ws().session->test_count, strokes);
    const core::ToolbarState& bar = run.bar();
    EXPECT_EQ(bar.clear_enabled + bar.end_test_enabled, 2);
    EXPECT_EQ(bar.start_enabled + bar.save_enabled + bar.accept_enabled + bar.reject_enabled, 0);
    EXPECT_EQ(run.ws().device->acquisition.live.auto_exp_done, 0);  // the sequencer presses nothing
}

TEST(CalibrationSave, RefusedFitStoresNothing) {
    // Ten strokes at one speed do not determine five coefficients.
    CalibrationRun run(3, 10, "spiro100", true);
    const int writes_before = eeprom_writes(*run.sim);
    const std::string calibrated_before = run.ws().settings->calibrated_date;
    EXPECT_EQ(run.save().outcome, CalibrationSaveOutcome::fit_refused);
    EXPECT_TRUE(run.run_files().empty());
    EXPECT_FALSE(fs::exists(run.cal_file()));
    EXPECT_EQ(eeprom_writes(*run.sim), writes_before);
    EXPECT_EQ(run.ws().settings->calibrated_date, calibrated_before);
    EXPECT_EQ(calibration::working_set(run.ws().calibration), calibration::default_calibration);
    expect_repeatable(run, core::WorkMode::full_calibration, 10);
}

// End pressed before strokes 9 and 10 were complete: the run is refused before the fit, naming them, and
// stores nothing; cleared and recorded again with whole strokes, it is saved.
TEST(CalibrationSave, StrokesCutShortAreRefusedAndTheRunCanBeRepeated) {
    CalibrationRun run(3, 10, "spiro100", false, 6s, {9, 10});
    const int writes_before = eeprom_writes(*run.sim);
    std::vector<std::string> statuses;
    platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
    device::CommandCalibrationMemory memory(run.sim->commands());
    CalibrationSaveContext c{run.ws(), run.messages, clock, &memory, {}};
    c.hooks.status_line = [&](const std::string& text) { statuses.push_back(text); };
    run.messages.answer_next(Answer::Yes);
    EXPECT_EQ(save_calibration_run(c).outcome, CalibrationSaveOutcome::fit_refused);

    const std::string refused = "Unable to calibrate: strokes 9 and 10 are not whole strokes of the syringe.";
    ASSERT_EQ(run.texts().size(), 2u);
    EXPECT_EQ(run.texts()[1].substr(0, run.texts()[1].find('\r')), refused);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), refused);
    EXPECT_TRUE(run.run_files().empty());
    EXPECT_FALSE(fs::exists(run.cal_file()));
    EXPECT_EQ(eeprom_writes(*run.sim), writes_before);
    EXPECT_EQ(calibration::working_set(run.ws().calibration), calibration::default_calibration);
    EXPECT_EQ(run.ws().settings->calibrated_date, "January 02, 2026, 09:00:00 AM");
    expect_repeatable(run, core::WorkMode::full_calibration, 10);

    run.messages.answer_next(Answer::Yes);  // "Current tests will be cleared"
    run.flow().clear();
    EXPECT_EQ(run.ws().session->test_count, 0);
    EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::full_calibration);
    run.record_strokes(10);
    run.messages.clear();
    EXPECT_EQ(run.save().outcome, CalibrationSaveOutcome::calibration_saved);
    EXPECT_NE(calibration::working_set(run.ws().calibration), calibration::default_calibration);
    EXPECT_EQ(run.run_files().size(), 2u);
}

// A spirometer whose inspiration reads 12 % high (its normal set's inspiratory polynomial 12 % steeper than
// the sensor): ten whole strokes read about 3.00 L out and 3.36 L in. Each direction agrees with its own
// median, so the run is fitted and saved, and after the fit the strokes read 3 L again.
TEST(CalibrationSave, ASpirometerReadingOneDirectionHighIsCalibrated) {
    device::simulator::CalibrationSet drifted;
    const auto sensor = device::simulator::default_sensor_calibration();
    for (int k = 0; k < 5; ++k) {
        drifted.expiratory[k] = sensor.expiratory[k];
        drifted.inspiratory[k] = sensor.inspiratory[k] * 1.12;
    }
    CalibrationRun run(3, 10, spiro_100_with(drifted));
    run.ws().settings->recalculate = 101;
    ASSERT_EQ(run.ws().session->test_count, 10);
    // As recorded: each inspiration about 12 % above its expiration (a 0.36 L gap on a 3 L stroke).
    for (int s = 1; s <= 10; ++s) {
        const core::test_record& t = run.ws().session->test(s);
        EXPECT_NEAR(t.curve_at(t.best_exp_curve).fvc, 3.00, 0.05) << s;
        EXPECT_NEAR(t.curve_at(t.best_ins_curve).fivc, 3.36, 0.06) << s;
    }

    const CalibrationSaveResult r = run.save();
    EXPECT_EQ(r.outcome, CalibrationSaveOutcome::calibration_saved);
    EXPECT_EQ(run.run_files().size(), 2u);
    // The strokes re-analysed with the new calibration: all ten within 3 % of 3 L (0.09 L) out, and in as
    // well.
    EXPECT_EQ(r.strokes_within, 10);
    for (int s = 1; s <= 10; ++s) {
        const core::test_record& t = run.ws().session->test(s);
        EXPECT_NEAR(t.curve_at(t.best_ins_curve).fivc, 3.00, 0.09) << s;
    }
}

struct QuickCase {
    const char* name;
    std::array<double, 3> exp, ins;
    CalibrationSaveOutcome outcome;
    std::vector<std::string> files;
    std::string message;
    std::string status;  // the status text at the end
};

TEST(CalibrationSave, QuickOutcomesWriteExactlyTheirFiles) {
    const std::string stamp = "(5 Mar 2026  14H07M09).raw";
    const QuickCase cases[] = {
        {"already calibrated",
         {3.05, 2.96, 3.08},
         {3.05, 2.96, 3.08},
         CalibrationSaveOutcome::check_saved,
         {"Cal 3stroke check OK  " + stamp},
         "Spirometer is already calibrated.\r\nCalibration check has been saved.",
         "Spirometer is already calibrated."},
        {"expiratory rescaled",
         {3.10, 3.11, 3.12},
         {3.0, 3.0, 3.0},
         CalibrationSaveOutcome::calibration_saved,
         {"Cal 3stroke recal exp  " + stamp, "Calibration  " + stamp, "calibration 05, Mar, 2026.raw"},
         "Spirometer (expiratory) has been re-calibrated.",
         "Calibration saved to Hardware"},
        // Both directions rescaled: only the expiratory message and file, both sets stored.
        {"both rescaled",
         {3.10, 3.11, 3.12},
         {2.9, 2.92, 2.91},
         CalibrationSaveOutcome::calibration_saved,
         {"Cal 3stroke recal exp  " + stamp, "Calibration  " + stamp, "calibration 05, Mar, 2026.raw"},
         "Spirometer (expiratory) has been re-calibrated.",
         "Calibration saved to Hardware"},
        {"inspiratory rescaled",
         {3.0, 3.0, 3.0},
         {2.9, 2.92, 2.91},
         CalibrationSaveOutcome::calibration_saved,
         {"Cal 3stroke recal ins " + stamp, "Calibration  " + stamp, "calibration 05, Mar, 2026.raw"},
         "Spirometer (inspiratory) has been re-calibrated.",
         "Calibration saved to Hardware"},
        {"far out",
         {2.55, 2.56, 2.54},
         {3.0, 3.0, 3.0},
         CalibrationSaveOutcome::not_within,
         {},
         "Spirometer is not within 3% of 3litres.\r\nCalibration is very far out of range.\r\n"
         "Please perform a 10 stroke calibration.",
         "Spirometer is not within 3% of 3litres."},
        {"spread",
         {3.1, 3.0, 2.9},
         {3.1, 3.0, 2.9},
         CalibrationSaveOutcome::not_within,
         {},
         "Spirometer is not within 3% of 3litres.\r\nPlease perform a 10 stroke calibration.",
         "Spirometer is not within 3% of 3litres."},
        // The inspiratory direction alone could be rescaled (by about 1.031): nothing is stored, and the
        // working set keeps its inspiratory coefficients too.
        {"one direction rescalable, the other not",
         {3.2, 3.0, 2.8},
         {2.9, 2.92, 2.91},
         CalibrationSaveOutcome::not_within,
         {},
         "Spirometer is not within 3% of 3litres.\r\nPlease perform a 10 stroke calibration.",
         "Spirometer is not within 3% of 3litres."},
        {"failed with a factor",
         {3.32, 3.32, 3.32},
         {3.0, 3.0, 3.0},
         CalibrationSaveOutcome::not_within,
         {},
         "Spirometer is not within 3% of 3litres.\r\nCalibration is very far out of range.\r\n"
         "Please perform a 10 stroke calibration.",
         "Spirometer is not within 3% of 3litres."},
    };
    for (const QuickCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationRun run(5, 3);
        set_volumes(run.ws().session, c.exp, c.ins);
        const calibration::CoefficientSet before = calibration::working_set(run.ws().calibration);
        const std::string calibrated_before = run.ws().settings->calibrated_date;
        const int writes_before = eeprom_writes(*run.sim);
        std::array<std::string, 5> labels;
        platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
        device::CommandCalibrationMemory memory(run.sim->commands());
        CalibrationSaveContext context{run.ws(), run.messages, clock, &memory, {}};
        context.hooks.diagnostics_labels = [&](const std::array<std::string, 5>& l) { labels = l; };
        std::vector<std::string> statuses;
        context.hooks.status_line = [&](const std::string& text) { statuses.push_back(text); };
        run.messages.answer_next(Answer::Yes);
        const CalibrationSaveResult r = save_calibration_run(context);

        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(run.run_files(), c.files);
        ASSERT_GE(run.texts().size(), 2u);
        EXPECT_EQ(run.texts()[1], c.message);
        EXPECT_EQ(labels[0], core::format_fixed(c.exp[0], 4, 2));
        const calibration::CoefficientSet after = calibration::working_set(run.ws().calibration);
        if (c.outcome == CalibrationSaveOutcome::calibration_saved) {
            EXPECT_EQ(run.ws().settings->calibrated_date, "March 05, 2026, 02:07:09 PM");
            EXPECT_EQ(run.ws().settings->checked_date, "March 05, 2026, 02:07:09 PM");
            EXPECT_EQ(calibration::get_coefficients(calibration::read_coefficient_file(run.cal_file()).image),
                      after);
            EXPECT_GT(eeprom_writes(*run.sim), writes_before);
            EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::recall);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(fs::exists(run.cal_file()));
            EXPECT_EQ(run.ws().settings->calibrated_date, calibrated_before);
            EXPECT_EQ(eeprom_writes(*run.sim), writes_before);
        }
        if (c.outcome == CalibrationSaveOutcome::check_saved) {
            EXPECT_EQ(run.ws().settings->checked_date, "March 05, 2026, 02:07:09 PM");
            EXPECT_EQ(run.ws().core->store.work_mode, core::WorkMode::recall);
        }
        if (c.outcome == CalibrationSaveOutcome::not_within) {
            // Nothing stored: the run stays, to be cleared and repeated.
            expect_repeatable(run, core::WorkMode::quick_calibration, 3);
        }
        // The status line ends with the result, never with "Calculating Calibration...".
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.front(), kCalculatingCalibration);
        EXPECT_EQ(statuses.back(), c.status);
    }
}

TEST(CalibrationSave, QuickCheckRescalesTheSetTheStrokesWereConvertedWith) {
    CalibrationRun run(5, 3);
    set_volumes(run.ws().session, {3.10, 3.11, 3.12}, {3.0, 3.0, 3.0});
    const std::array<double, 8> converted_exp = run.ws().session->exp_coef;
    const std::array<double, 8> converted_ins = run.ws().session->ins_coef;
    // The working set changes after Start (Advanced in the settings window).
    calibration::CoefficientSet changed = calibration::working_set(run.ws().calibration);
    for (double& c : changed.exp) c *= 2;
    for (double& c : changed.ins) c *= 2;
    calibration::set_working_set(run.ws().calibration, changed);

    EXPECT_EQ(run.save().outcome, CalibrationSaveOutcome::calibration_saved);
    const calibration::CoefficientSet after = calibration::working_set(run.ws().calibration);
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(after.exp[k], converted_exp[k] * 0.9646);
        EXPECT_EQ(after.ins[k], changed.ins[k]);  // not rescaled: the working set stays
    }
    // The run file stores the set the strokes were converted with.
    SimulatedWorkstation reader(run.messages, run.folder.path());
    const auto read = load_consultation(
        run.folder.path() / "calibrations" / "Calibration  (5 Mar 2026  14H07M09).raw", reader.ws());
    ASSERT_EQ(read.outcome, core::ConsultationReadOutcome::read);
    EXPECT_EQ(reader.ws().session->exp_coef, converted_exp);
    EXPECT_EQ(reader.ws().session->ins_coef, converted_ins);
    EXPECT_EQ(reader.ws().session->last_name, "Calibration");
}

TEST(CalibrationSave, WithoutACalibrationKeepingDeviceOnlyTheFileAndTheSettings) {
    CalibrationRun run(3, 10);
    run.ws().device->link.no_device_mode = 1;
    const int writes_before = eeprom_writes(*run.sim);
    const CalibrationSaveResult r = run.save();
    EXPECT_EQ(r.outcome, CalibrationSaveOutcome::calibration_saved);
    EXPECT_EQ(run.run_files(), (std::vector<std::string>{"Calibration  (5 Mar 2026  14H07M09).raw"}));
    EXPECT_TRUE(fs::exists(run.cal_file()));
    EXPECT_TRUE(fs::exists(run.folder.path() / "settings.spi"));
    EXPECT_EQ(eeprom_writes(*run.sim), writes_before);
    // recalculate 100: no re-analysis and no "correctly calibrated" message.
    EXPECT_EQ(r.strokes_within, -1);
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"Do you wish to save?"}));
}

TEST(CalibrationSave, AnUnwritableRunFileEndsTheSaveWithItsMessage) {
    CalibrationRun run(3, 10);
    // The calibrations folder is a plain file: nothing can be created in it.
    std::ofstream(run.folder.path() / "calibrations") << "x";
    const CalibrationSaveResult r = run.save();
    EXPECT_EQ(r.outcome, CalibrationSaveOutcome::file_error);
    EXPECT_TRUE(r.run_files.empty());
    ASSERT_EQ(run.texts().size(), 2u);
    EXPECT_NE(run.texts()[1].find("calibrations"), std::string::npos);
    // What was stored before the run file stays stored; the device is not written.
    EXPECT_TRUE(fs::exists(run.cal_file()));
    EXPECT_EQ(run.ws().settings->calibrated_date, "March 05, 2026, 02:07:09 PM");
    // The run is back in its mode (the save had passed on to recall), to be cleared and repeated.
    expect_repeatable(run, core::WorkMode::full_calibration, 10);
}

// How a save's writing can fail where the operator cannot see it coming.
enum class WriteFault {
    calibrations_is_a_file,  // a plain file where the calibrations folder belongs (binds every account)
    calibrations_read_only,  // the calibrations folder of mode 0500
    settings_unwritable,     // the settings file cannot be written
};

// A quick check tells its outcome ("Calibration check has been saved.", "has been re-calibrated") only once
// its run files, the settings and the spirometer are written: at the moment the message is shown they are
// all there. A write that fails says so instead (its error, the status line "Calibration not completely
// saved: a file error"), shows no report and leaves the run to be cleared and repeated; the spirometer is
// not written, and a run file that could not be written leaves the check date as it was. The check's message
// was once shown before anything was written, also when the write then failed.
TEST(CalibrationSave, AQuickCheckSaysItsOutcomeOnlyOnceItsFilesAreWritten) {
    const std::string stamp = "(5 Mar 2026  14H07M09).raw";
    struct Case {
        const char* name;
        std::array<double, 3> exp, ins;
        std::string told;
        CalibrationSaveOutcome outcome;
        std::vector<std::string> files;  // written before the message
        bool device_written;             // before the message
    };
    const Case cases[] = {
        {"already calibrated",
         {3.05, 2.96, 3.08},
         {3.05, 2.96, 3.08},
         "Spirometer is already calibrated.\r\nCalibration check has been saved.",
         CalibrationSaveOutcome::check_saved,
         {"Cal 3stroke check OK  " + stamp},
         false},
        {"expiratory rescaled",
         {3.10, 3.11, 3.12},
         {3.0, 3.0, 3.0},
         "Spirometer (expiratory) has been re-calibrated.",
         CalibrationSaveOutcome::calibration_saved,
         {"Cal 3stroke recal exp  " + stamp, "Calibration  " + stamp, "calibration 05, Mar, 2026.raw"},
         true},
    };
    for (const Case& c : cases) {
        for (const std::optional<WriteFault> fault :
             {std::optional<WriteFault>{}, std::optional{WriteFault::calibrations_is_a_file},
              std::optional{WriteFault::calibrations_read_only},
              std::optional{WriteFault::settings_unwritable}}) {
            SCOPED_TRACE(std::string(c.name) + ", fault " + (fault ? std::to_string(int(*fault)) : "none"));
            CalibrationRun run(5, 3);
            set_volumes(run.ws().session, c.exp, c.ins);
            const fs::path calibrations = run.folder.path() / "calibrations";
            std::optional<test::WithoutFileModeOverride> no_override;
            if (fault == WriteFault::calibrations_is_a_file) std::ofstream(calibrations) << "x";
            if (fault == WriteFault::calibrations_read_only) {
                fs::create_directory(calibrations);
                fs::permissions(calibrations, fs::perms::owner_read | fs::perms::owner_exec);
                no_override.emplace();
                if (!no_override->active()) {
                    fs::permissions(calibrations, fs::perms::owner_all);
                    continue;  // the superuser whose capabilities cannot be lowered writes there all the same
                }
            }
            const int writes_before = eeprom_writes(*run.sim);
            const std::string checked_before = run.ws().settings->checked_date;

            platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
            device::CommandCalibrationMemory memory(run.sim->commands());
            CalibrationSaveContext context{run.ws(), run.messages, clock, &memory, {}};
            std::vector<std::string> statuses;
            context.hooks.status_line = [&](const std::string& text) { statuses.push_back(text); };
            int reports = 0, settings_saves = 0;
            context.hooks.show_report = [&] { ++reports; };
            context.hooks.save_settings = [&]() -> std::optional<std::string> {
                ++settings_saves;
                if (fault == WriteFault::settings_unwritable) return "Cannot write settings.spi";
                return std::nullopt;
            };
            // What is written at the moment the outcome is told.
            std::optional<std::vector<std::string>> files_when_told;
            int settings_when_told = 0;
            bool device_when_told = false;
            run.messages.on_show([&](const platform::ScriptedMessages::Shown& shown) {
                if (shown.text != c.told) return;
                files_when_told =
                    fs::is_directory(calibrations) ? run.run_files() : std::vector<std::string>{};
                settings_when_told = settings_saves;
                device_when_told = eeprom_writes(*run.sim) > writes_before;
            });
            run.messages.answer_next(Answer::Yes);
            const CalibrationSaveResult r = save_calibration_run(context);
            no_override.reset();
            if (fault == WriteFault::calibrations_read_only)
                fs::permissions(calibrations, fs::perms::owner_all);

            if (!fault) {
                EXPECT_EQ(r.outcome, c.outcome);
                ASSERT_TRUE(files_when_told.has_value()) << "the outcome is told";
                EXPECT_EQ(*files_when_told, c.files);
                EXPECT_GE(settings_when_told, 1);
                EXPECT_EQ(device_when_told, c.device_written);
                EXPECT_GE(reports, 1);
                continue;
            }
            EXPECT_EQ(r.outcome, CalibrationSaveOutcome::file_error);
            EXPECT_FALSE(files_when_told.has_value()) << "a save that failed said it was saved";
            EXPECT_EQ(run.texts().size(), 2u);  // the question, then the write's error
            const platform::ScriptedMessages::Shown& last = run.messages.shown().back();
            EXPECT_EQ(last.kind, platform::MessageKind::Error);
            EXPECT_NE(last.text.find(fault == WriteFault::settings_unwritable ? "settings" : "calibrations"),
                      std::string::npos)
                << last.text;
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses.back(), kCalibrationFileErrorStatus);
            EXPECT_EQ(reports, 0);
            EXPECT_EQ(eeprom_writes(*run.sim), writes_before);
            // The run file comes first: a settings file that cannot be written follows it; a run file that
            // cannot be written leaves the check date as it was.
            if (fault == WriteFault::settings_unwritable) {
                ASSERT_EQ(r.run_files.size(), 1u);
                EXPECT_EQ(r.run_files[0].filename().string(), c.files[0]);
            } else {
                EXPECT_TRUE(r.run_files.empty());
                EXPECT_EQ(run.ws().settings->checked_date, checked_before);
                EXPECT_EQ(settings_saves, 0);
            }
            expect_repeatable(run, core::WorkMode::quick_calibration, 3);
        }
    }
}

}  // namespace
}  // namespace spiro::workstation::calibration_save_test
