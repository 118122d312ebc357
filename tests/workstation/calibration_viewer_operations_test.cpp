// The calibration viewer's device operations against a simulated spirometer: "Buffer -> Device" writes the
// captured set, and refuses a buffer that "Device -> Buffer" never filled rather than write zero
// coefficients over the spirometer's factory and normal sets.
#include "workstation/calibration_viewer_operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "calibration/calibration_state.h"
#include "calibration/coefficient_set.h"
#include "calibration/working_set.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_calibration_sets.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "support/spirometer_path.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace sim = device::simulator;

struct Viewer : test::SpirometerPath {
    Viewer() : model(std::make_shared<sim::SixtyFiveByteSpirometer>()) {
        bus.attach(model);
        device_link.bind_spirometer();
    }
    std::shared_ptr<sim::SixtyFiveByteSpirometer> model;
};

TEST(CalibrationViewerOperations, BufferToDeviceWritesOnlyACapturedSet) {
    Viewer f;
    const sim::Eeprom before = f.model->eeprom();
    // Nothing captured: the buffer holds its initial zeros, and the spirometer keeps its calibration.
    EXPECT_FALSE(buffer_to_device(*f.ws, f.commands));
    EXPECT_TRUE(f.model->received().empty());
    EXPECT_EQ(f.model->eeprom(), before);

    // Captured from the working set (the built-in default set here), the buffer becomes both device sets.
    calibration::set_working_set(f.ws->calibration, calibration::default_calibration);
    device_to_buffer(*f.ws);
    EXPECT_TRUE(buffer_to_device(*f.ws, f.commands));
    EXPECT_FALSE(f.model->received().empty());
    EXPECT_EQ(device::normal_set(f.ws->device), calibration::default_calibration);
    EXPECT_EQ(device::factory_set(f.ws->device), calibration::default_calibration);
}

// Re-reading the loaded file replaces the session: strokes recorded and not saved, in testing mode or in a
// full (3) or quick (5) calibration run, are asked about first; in recall mode (2) nothing is at risk.
TEST(CalibrationViewerOperations, UnsavedStrokesOfEveryRecordingModeAreAtRisk) {
    const std::pair<std::int32_t, ReanalysisRisk> cases[] = {
        {1, ReanalysisRisk::unsaved_tests},
        {2, ReanalysisRisk::none},
        {3, ReanalysisRisk::unsaved_tests},
        {5, ReanalysisRisk::unsaved_tests},
    };
    for (const auto& [mode, risk] : cases) {
        auto ws = std::make_unique<Workstation>();
        ws->core->store.work_mode = core::WorkMode{mode};
        ws->session->test_count = 3;
        ws->testing->tests_saved = 0;
        EXPECT_EQ(reanalysis_risk(*ws), risk) << mode;
        ws->testing->tests_saved = 1;
        EXPECT_EQ(reanalysis_risk(*ws), ReanalysisRisk::none) << mode;
    }
}

// "Recalibrate" runs the full calibration of ten strokes also from a quick calibration's mode and count.
TEST(CalibrationViewerOperations, RecalibrateIsTheFullCalibrationOfTenStrokes) {
    auto ws = std::make_unique<Workstation>();
    ws->core->store.work_mode = core::WorkMode::quick_calibration;
    ws->calibration->cal_strokes = 3;
    recalibrate(*ws);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::full_calibration);
    EXPECT_EQ(ws->calibration->cal_strokes, 10);
}

TEST(CalibrationViewerSwitches, RefreshSetsTheExpiratoryExtrapolationAndTheBoxBothDirections) {
    auto owned = std::make_unique<Workstation>();
    Workstation& ws = *owned;
    const calibration::CalibrationState& cal = ws.calibration;
    set_extrapolation(ws, false);
    EXPECT_EQ(cal.exp_use_extrapolation, 0);
    EXPECT_EQ(cal.insp_use_extrapolation, 0);
    set_expiratory_extrapolation(ws, true);  // "Refresh" with the box ticked
    EXPECT_EQ(cal.exp_use_extrapolation, 1);
    EXPECT_EQ(cal.insp_use_extrapolation, 0);
    set_extrapolation(ws, true);
    EXPECT_EQ(cal.insp_use_extrapolation, 1);
    set_expiratory_extrapolation(ws, false);
    EXPECT_EQ(cal.exp_use_extrapolation, 0);
    EXPECT_EQ(cal.insp_use_extrapolation, 1);

    EXPECT_EQ(cal.use_table_calibration, 0);
    set_table_calibration(ws, true);
    EXPECT_EQ(cal.use_table_calibration, 1);
    set_table_calibration(ws, false);
    EXPECT_EQ(cal.use_table_calibration, 0);
}

}  // namespace
}  // namespace spiro::workstation
