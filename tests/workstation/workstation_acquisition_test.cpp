/*
 * Checks that the workstation's switches, predicted FVC and flow table reach the acquisition
 * inputs, and that ticks run through a context built from those inputs fill the session's first
 * test.
 */
#include "workstation/workstation_acquisition.h"

#include <gtest/gtest.h>

#include <memory>

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/report_builder.h"
#include "predicted/predicted_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::device {
namespace {

TEST(WorkstationAcquisition, TickRunsOnTheWorkstationsStateWithItsSwitchesAndTable) {
    auto ws = std::make_unique<workstation::Workstation>();
    ws->calibration->use_table_calibration = 1;
    ws->calibration->flow_table[100] = 3.0;
    ws->calibration->exp_use_extrapolation = 0;
    ws->predicted->norm.fvc_pred = 4.0;
    ws->settings->auto_button_press = 1;
    AcquisitionInputs inputs;
    update_acquisition_inputs(*ws, inputs);
    // The table is shared by address, not copied, so later edits to the workstation's table reach
    // the acquisition.
    EXPECT_EQ(inputs.flow.flow_table, &ws->calibration->flow_table);
    EXPECT_EQ(inputs.flow.exp_use_extrapolation, 0);
    EXPECT_EQ(inputs.fvc_pred, 4.0);
    EXPECT_EQ(inputs.auto_button_press, 1);

    NoAcquisitionHooks hooks;
    LiveFeedbackSink sink;
    AcquisitionContext context = acquisition_context(*ws, inputs, hooks, sink);
    ws->device->link.device_present = 1;
    ws->device->link.hardware_version = 4;
    ws->core->store.work_mode = core::WorkMode::calibration_check;  // no BTPS: the table value itself
    ws->session->sample_rate = 335;
    reset_acquisition_for_start(ws->device->acquisition);
    ws->testing->test_running = ws->testing->acquiring = 1;
    // 130 reports of four counts each give 520 samples. The last value is the table's 3.0 times
    // the store's flow factor 15, negative because expiratory flow is stored negative.
    for (int r = 0; r < 130; ++r) {
        const std::int32_t s = r < 120 ? 500 : 600;
        store_report(ws->device->ring, sixty_five_byte_report({s, s, s, s}));
        acquisition_tick(context);
    }
    EXPECT_EQ(ws->session->test(1).n_samples, 520);
    EXPECT_DOUBLE_EQ(ws->session->test(1).vol_flow[519].flow, -3.0 * 15);
}

}  // namespace
}  // namespace spiro::device
