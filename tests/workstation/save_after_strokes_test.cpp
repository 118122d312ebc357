// Save after strokes recorded on a simulated spirometer, headless: the patient saved from the patient
// window's fields, two strokes accepted, Save; then the consultation read back, its index record, the
// serial of the spirometer the tests came from, and the results file beside the reports.
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/calibration_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/number_text.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/serial_number.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/consultation_recall.h"
#include "workstation/patient_window_actions.h"
#include "workstation/consultation_save.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The quoted fields of a results line: "FVC","5.00","",... gives FVC, 5.00, "".
std::vector<std::string> quoted_fields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t open = line.find('"'); open != std::string::npos;) {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string::npos) break;
        fields.push_back(line.substr(open + 1, close - open - 1));
        open = line.find('"', close + 1);
    }
    return fields;
}

std::vector<std::string> crlf_lines(const fs::path& file) {
    const auto bytes = test::read_file_bytes(file);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));  // a line without its CR LF: counted, and fails the count
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(SaveAfterStrokes, TheSavedConsultationAndResultsFileHoldTheValuesShownAtAccept) {
    WorkflowFixture f("");
    Workstation& ws = f.ws();
    const fs::path tests_folder = f.folder / "tests", reports_folder = f.folder / "reports";
    fs::create_directories(tests_folder);
    fs::create_directories(reports_folder);
    ws.settings->tests_folder = tests_folder.string();
    ws.settings->reports_folder = reports_folder.string();
    // A calibration.cal whose set is 10 % flatter than the built-in one; the device's own normal set, 5 %
    // steeper, must convert the tests.
    const auto builtin = device::simulator::default_sensor_calibration();
    calibration::CalibrationState& cal = ws.calibration;
    cal.ecoefa = 0.9 * builtin.expiratory[0], cal.ecoefb = 0.9 * builtin.expiratory[1];
    cal.ecoefc = 0.9 * builtin.expiratory[2], cal.ecoefd = 0.9 * builtin.expiratory[3];
    cal.ecoefe = 0.9 * builtin.expiratory[4];
    cal.icoefa = 0.9 * builtin.inspiratory[0], cal.icoefb = 0.9 * builtin.inspiratory[1];
    cal.icoefc = 0.9 * builtin.inspiratory[2], cal.icoefd = 0.9 * builtin.inspiratory[3];
    cal.icoefe = 0.9 * builtin.inspiratory[4];
    ASSERT_FALSE(calibration::save_calibration(f.folder.path(), cal).has_value());
    const device::simulator::CalibrationSet normal = steeper_normal_set();
    f.sim->attach(spiro_100_with(normal), 6s);
    ASSERT_EQ(ws.device->link.device_ready, 1);

    // The patient window: a new patient saved, the window closed for testing.
    patients::PatientFields& fields = ws.patients->edited;
    SaveContext c{ws, f.messages, f.sim->time(), RecallHooks{}, nullptr, nullptr, nullptr, nullptr, nullptr};
    patients::new_patient_defaults(ws.session, ws.settings, ws.texts);
    patients::show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
    fields.last_name = "Smith";
    fields.first_name = "Anna";
    fields.sex_index = 1;
    fields.height = 165;
    ASSERT_TRUE(save_button(c));
    ASSERT_TRUE(close_window(c, PatientWindowView{}));
    f.sim->select_patient();
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);

    struct Shown {
        double fvc, fev1;
    };
    std::vector<Shown> shown;
    for (const double litres : {4.0, 4.2}) {
        f.blow_and_accept(litres);
        const core::test_record& t = ws.session->test(ws.session->test_count);
        ASSERT_GT(t.best_exp_curve, 0);
        shown.push_back({t.curve_at(t.best_exp_curve).fvc, t.curve_at(t.best_exp_curve).fev1});
    }
    ASSERT_EQ(ws.session->test_count, 2);
    EXPECT_EQ(ws.session->exp_coef[0], normal.expiratory[0]);
    EXPECT_EQ(ws.session->ins_coef[4], normal.inspiratory[4]);
    // The steeper set reads about 5 % more than the built-in set would.
    EXPECT_NEAR(shown[0].fvc, 1.05 * (4.0 * (1 - std::exp(-6 * 9 / 4.0)) - 9 * 0.05 / 2), 0.1);

    // Save reads the serial number again: one that went missing since the negotiation is read back.
    // The simulated spiro 100's serial bytes 53 4F 00 17 A9 16 01 00: "S", "O", 0x17 + 2000 = 2023, a blank
    // and the number 0x000116A9 = 71337.
    const std::string serial_text = serial_number_text(ws.device->memory.serial);
    ASSERT_EQ(serial_text, "SO2023 71337");
    ws.device->memory.serial = {};
    TestSaveHooks hooks;
    hooks.refresh_serial = [&] { refresh_serial(ws.device->link, f.sim->command_link(), f.sim->commands()); };
    f.messages.clear();
    const TestSaveResult saved = save_tests(c, hooks);
    ASSERT_EQ(saved.outcome, TestSaveOutcome::saved) << ::testing::PrintToString(f.texts());
    EXPECT_TRUE(f.messages.shown().empty()) << ::testing::PrintToString(f.texts());
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    const core::ToolbarState& bar = ws.testing->toolbar;
    EXPECT_EQ(bar.start_enabled + bar.end_test_enabled + bar.save_enabled + bar.clear_enabled +
                  bar.accept_enabled + bar.reject_enabled + bar.pre_post_enabled + bar.fvc_enabled,
              0);

    // The consultation read back: the session's patient and tests, each test's values as at its Accept,
    // and the serial of the spirometer (the writer appends the serial date).
    const fs::path spi = saved.consultation;
    ASSERT_EQ(spi.parent_path(), tests_folder);
    const auto spi_bytes = test::read_file_bytes(spi);
    Workstation recalled;
    recalled.core->data_folder = f.folder.path();
    const auto read = load_consultation(spi, recalled);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(recalled.session->last_name, "Smith");
    EXPECT_EQ(recalled.session->height_cm, 165);
    EXPECT_EQ(recalled.session->device_serial.rfind(serial_text + " (", 0), 0u)
        << recalled.session->device_serial;
    ASSERT_EQ(recalled.session->test_count, 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const core::test_record& t = recalled.session->test(n);
        ASSERT_GT(t.best_exp_curve, 0);
        EXPECT_NEAR(t.curve_at(t.best_exp_curve).fvc, shown[static_cast<std::size_t>(n - 1)].fvc, 1e-9);
        EXPECT_NEAR(t.curve_at(t.best_exp_curve).fev1, shown[static_cast<std::size_t>(n - 1)].fev1, 1e-9);
    }
    // Its index record lists the patient once.
    ASSERT_TRUE(patients::rebuild(database_folder(ws), f.sim->time(), ws.patients).message().empty());
    ASSERT_EQ(ws.patients->listed.size(), 1u);
    EXPECT_EQ(ws.patients->listed[0].last_name, "Smith");

    // The results file: the consultation's name with ".txt" in the reports folder, 100 CR LF lines; the
    // per-test fields of FVC (line 51) and FEV1 (line 53) follow the predicted, pre, %, post, % and change
    // fields and carry the values shown at Accept, rounded to two decimals.
    const fs::path results = reports_folder / (spi.stem().string() + ".txt");
    EXPECT_EQ(saved.results_file, results);
    const std::vector<std::string> lines = crlf_lines(results);
    ASSERT_EQ(lines.size(), 100u);
    const std::vector<std::string> fvc = quoted_fields(lines[50]), fev1 = quoted_fields(lines[52]);
    ASSERT_EQ(fvc.size(), 9u) << lines[50];
    ASSERT_EQ(fev1.size(), 9u) << lines[52];
    EXPECT_EQ(fvc[0], "FVC");
    EXPECT_EQ(fev1[0], "Fev1");
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(fvc[7 + n], core::format_fixed(shown[n].fvc, 5, 2));
        EXPECT_EQ(fev1[7 + n], core::format_fixed(shown[n].fev1, 5, 2));
    }
    // The best pre test's values sit in the pre field.
    const int best = ws.session->best_pre_test;
    ASSERT_TRUE(best == 1 || best == 2);
    EXPECT_EQ(fvc[2], core::format_fixed(shown[static_cast<std::size_t>(best - 1)].fvc, 5, 2));
    // The consultation file is not touched by the results file.
    EXPECT_EQ(test::read_file_bytes(spi), spi_bytes);
}

// The serial refresh on both kinds of spirometer: the sixty-five-byte device's from its EEPROM image, the
// nine-byte device's asked for again (its first request after the negotiation brings back only the first
// bank, so the refresh asks once more while the text is short); without a spirometer nothing is read.
TEST(SaveAfterStrokes, SaveReadsTheSerialNumberAgain) {
    for (const std::string device : {"spiro100", "brevix"}) {
        SCOPED_TRACE(device);
        WorkflowFixture f(device);
        Workstation& ws = f.ws();
        ASSERT_EQ(ws.device->link.device_present, 1);
        const std::string hex = ws.device->memory.serial.device_serial_hex;
        ASSERT_FALSE(hex.empty());
        ws.device->memory.serial = {};
        refresh_serial(ws.device->link, f.sim->command_link(), f.sim->commands());
        EXPECT_EQ(ws.device->memory.serial.device_serial_hex, hex);

        ws.device->memory.serial = {};
        ws.device->link.device_present = 0;
        refresh_serial(ws.device->link, f.sim->command_link(), f.sim->commands());
        EXPECT_EQ(ws.device->memory.serial.device_serial_hex, "");
    }
}

}  // namespace
}  // namespace spiro::workstation
