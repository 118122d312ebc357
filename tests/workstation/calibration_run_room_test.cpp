// A syringe calibration run records the room it ran in: the settings' pressure, room temperature and
// humidity at its Start, whatever consultation was shown before it, in its run file and on its report. A
// patient's test keeps the room of its consultation.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/command_calibration_memory.h"
#include "platform/virtual_time.h"
#include "workflow_fixture.h"
#include "workstation/calibration_page.h"
#include "workstation/calibration_run.h"
#include "workstation/consultation_recall.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"
#include "workstation/session_report.h"
#include "workstation/settings_loading.h"
#include "workstation/settings_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The report's environment line: its only text that names the pressure's unit.
std::vector<std::string> environment_lines(const report::ReportDocument& report) {
    std::vector<std::string> lines;
    for (const report::Page& page : report.document.pages) {
        for (const auto& op : page.ops) {
            if (const auto* text = std::get_if<report::TextOp>(&op);
                text != nullptr && text->text.find("mmHg") != std::string::npos)
                lines.push_back(text->text);
        }
    }
    return lines;
}

struct RoomRun : WorkflowFixture {
    RoomRun() : memory(sim->commands()), page(ws(), messages, sim->time()) {
        ws().settings->calibrations_folder = (folder.path() / "calibrations").string();
        ws().settings->recalculate = 100;
        CalibrationPageHooks hooks;
        hooks.memory = [this] { return &memory; };
        hooks.reset_graphs = [this] { flow().reset_graphs(); };
        page.set_hooks(std::move(hooks));
    }

    // A patient's consultation recorded at 750 mmHg, 22 °C and 30 %, written and recalled as the patient
    // window recalls it.
    void recall_a_consultation_at_22_degrees() {
        ws().session->pressure = 750;
        ws().session->room_temp = 22;
        ws().session->humidity = 30;
        blow_and_accept(3.5);
        const fs::path file = folder.path() / "Doe, Jane.spi";
        core::ses recorded = ws().session;
        recorded.last_name = "Doe";
        recorded.first_name = "Jane";
        const auto error = core::write_consultation_file(folder.path(), file, recorded, ws().core->store,
                                                         consultation_write_inputs(ws(), {}, false));
        ASSERT_FALSE(error.has_value()) << *error;
        core::clear_session(ws().session, ws().core->store, core::PatientDefaults{});
        const core::ConsultationReadResult read = recall_consultation(ws(), file, RecallHooks{});
        ASSERT_TRUE(read.ok()) << read.message;
        ASSERT_EQ(ws().session->room_temp, 22);
        ASSERT_EQ(ws().session->humidity, 30);
    }

    // The settings window's room fields changed to 740 mmHg, 25 °C and 45 %, and the settings saved.
    void save_the_settings_room() {
        apply_immediate_setting(ws(), ImmediateSetting::pressure, 740);
        apply_immediate_setting(ws(), ImmediateSetting::room_temp, 25);
        apply_immediate_setting(ws(), ImmediateSetting::humidity, 45);
        core::SettingsEnvironment env;
        ASSERT_FALSE(save_settings(ws(), env).has_value());
    }

    // `strokes` syringe strokes of 3 L, each Start, the stroke, End and Accept.
    void record_strokes(int strokes) {
        for (int i = 0; i < strokes; ++i) {
            device::simulator::SpirometerScript script(335, 512);
            script.rest(2000ms).syringe_stroke(1000ms + 200ms * i, 3.0).rest(1000ms);
            sim->record(script);
            flow().accept();
        }
    }

    // Save, answered Yes, on 5 March 2026 at 14:07:09; the report it shows is composed as the report
    // window composes it.
    CalibrationSaveResult save() {
        messages.answer_next(platform::Answer::Yes);
        platform::VirtualTime clock({2026, 3, 5, 14, 7, 9, 0});
        CalibrationSaveContext c{ws(), messages, clock, &memory, {}};
        c.hooks.show_report = [this] { reports.push_back(compose_session_report(ws(), nullptr, "")); };
        return save_calibration_run(c);
    }

    device::CommandCalibrationMemory memory;
    CalibrationPage page;
    std::vector<report::ReportDocument> reports;
};

// After a recalled consultation of 22 °C and 30 % and the settings saved with 25 °C and 45 % (740 mmHg), a
// quick check and a full calibration from the Calibration page store the settings' room in their run file
// and print it on their report: " 740 mmHg, 25 C ( 77 F)  G:37 45%" (25 x 9 / 5 + 32 + 0.5 = 77.5,
// truncated; the flow temperature is the settings' 37). They once kept the recalled 750 mmHg, 22 °C, 30 %.
TEST(CalibrationRunRoom, ARunFromTheCalibrationPageRecordsTheSettingsRoom) {
    struct Case {
        const char* name;
        bool full;
        int strokes;
        CalibrationSaveOutcome outcome;
        std::string run_file;  // the run's own file, the first it writes
    };
    const Case cases[] = {
        {"quick check", false, 3, CalibrationSaveOutcome::check_saved,
         "Cal 3stroke check OK  (5 Mar 2026  14H07M09).raw"},
        {"full calibration", true, 10, CalibrationSaveOutcome::calibration_saved,
         "Calibration  (5 Mar 2026  14H07M09).raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRun run;
        run.recall_a_consultation_at_22_degrees();
        if (::testing::Test::HasFatalFailure()) return;
        run.save_the_settings_room();
        c.full ? run.page.calibrate() : run.page.quick_calibration();
        ASSERT_EQ(run.ws().core->store.work_mode,
                  c.full ? core::WorkMode::full_calibration : core::WorkMode::quick_calibration);
        run.record_strokes(c.strokes);
        ASSERT_EQ(run.ws().session->test_count, c.strokes);

        const CalibrationSaveResult r = run.save();
        ASSERT_EQ(r.outcome, c.outcome);
        ASSERT_FALSE(r.run_files.empty());
        EXPECT_EQ(r.run_files.front().filename().string(), c.run_file);
        // Every run file of the save, read again.
        for (const fs::path& file : r.run_files) {
            SCOPED_TRACE(file.filename().string());
            platform::ScriptedMessages quiet;
            SimulatedWorkstation reader(quiet, run.folder.path());
            ASSERT_TRUE(load_consultation(file, reader.ws()).ok());
            EXPECT_EQ(reader.ws().session->pressure, 740);
            EXPECT_EQ(reader.ws().session->room_temp, 25);
            EXPECT_EQ(reader.ws().session->humidity, 45);
        }
        ASSERT_FALSE(run.reports.empty());
        for (const report::ReportDocument& report : run.reports) {
            const std::vector<std::string> lines = environment_lines(report);
            ASSERT_FALSE(lines.empty());
            for (const std::string& line : lines) EXPECT_EQ(line, " 740 mmHg, 25 C ( 77 F)  G:37 45%");
        }
    }
}

// A patient's test after the settings' room changed keeps the room of its consultation (the patient
// window's, here the recalled 22 °C and 30 % at 750 mmHg): only a syringe run takes the settings'.
TEST(CalibrationRunRoom, APatientsTestKeepsItsConsultationsRoom) {
    RoomRun run;
    run.ws().session->pressure = 750;
    run.ws().session->room_temp = 22;
    run.ws().session->humidity = 30;
    run.save_the_settings_room();
    ASSERT_EQ(run.ws().core->store.work_mode, core::WorkMode::testing);
    run.blow_and_accept(3.5);
    ASSERT_EQ(run.ws().session->test_count, 1);
    EXPECT_EQ(run.ws().session->pressure, 750);
    EXPECT_EQ(run.ws().session->room_temp, 22);
    EXPECT_EQ(run.ws().session->humidity, 30);
}

}  // namespace
}  // namespace spiro::workstation
